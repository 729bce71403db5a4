#include "config/borders.h"

#include "platform/files.h"

namespace fileroll {

BorderSet DefaultBorders() {
  const unsigned char bytes[17] = {0xC9, 0xCD, 0xCF, 0xBB, 0xC8, 0xD1, 0xBC, 0xBA, 0xB3,
                                   0xF9, 0xFE, 0xC7, 0xC5, 0xB6, 0xC4, 0xC1, 0xC2};
  BorderSet set{};
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = static_cast<char>(bytes[i]);
  return set;
}

void LoadBorders(BorderSet& borders, const std::string& path) {
  auto file = InputFile::Open(path);
  if (!file) return;
  char bytes[17];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const std::size_t n = file->Read(bytes + got, sizeof bytes - got);
    if (n == 0) break;
    got += n;
  }
  for (std::size_t i = 0; i < got; ++i) borders[i] = bytes[i];
}

}  // namespace fileroll
