/*
 * Supplies the built-in frame bytes and overlays them with the leading bytes of a file.
 */
#include "config/borders.h"

namespace fileroll {

BorderSet DefaultBorders() {
  const unsigned char bytes[kBorderCount] = {0xC9, 0xCD, 0xCF, 0xBB, 0xC8, 0xD1, 0xBC, 0xBA, 0xB3,
                                             0xF9, 0xFE, 0xC7, 0xC5, 0xB6, 0xC4, 0xC1, 0xC2};
  BorderSet set{};
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = static_cast<char>(bytes[i]);
  return set;
}

Status LoadBorders(Env& env, BorderSet& borders, const std::string& path) {
  std::unique_ptr<SequentialFile> file;
  const Status opened = env.OpenForReading(path, &file);
  if (opened.IsAbsent()) return Status::Ok();
  FILEROLL_TRY(opened);
  char bytes[kBorderCount];
  std::size_t got = 0;
  // A read may give fewer bytes than asked, so it repeats until all 17 are held or one gives none.
  while (got < sizeof bytes) {
    std::size_t n = 0;
    FILEROLL_TRY(file->Read(bytes + got, sizeof bytes - got, &n));
    if (n == 0) break;
    got += n;
  }
  // Copied only once reading has succeeded, so a failed read leaves the set untouched; a 3-byte
  // file replaces entries 0 to 2.
  for (std::size_t i = 0; i < got; ++i) borders[i] = bytes[i];
  return Status::Ok();
}

}  // namespace fileroll
