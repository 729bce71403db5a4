#include "run/leftovers.h"

#include "platform/program_path.h"

namespace fileroll {

void RemoveTempFilesOf(Env& env, const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = target.substr(folder.size()) + std::string(kTempFileMark);
  constexpr std::size_t kSuffix = 6;
  Listing listing;
  if (!env.List(folder, &listing).ok()) return;
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    const std::string_view name = listing.names[i];
    if (name.size() == prefix.size() + kSuffix && name.starts_with(prefix) &&
        listing.types[i] == EntryType::kRegular) {
      (void)env.RemoveFile(folder + std::string(name));
    }
  }
}

}  // namespace fileroll
