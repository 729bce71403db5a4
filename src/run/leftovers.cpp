/*
 * Clears away temporary files by matching each regular entry of one folder listing against the
 * target names; failures to list or remove are passed over.
 */
#include "run/leftovers.h"

#include <algorithm>

#include "platform/program_path.h"

namespace fileroll {

namespace {

// What follows kTempFileMark in a temporary file's name.
constexpr std::size_t kTempSuffix = 6;

bool IsTempFileOf(std::string_view name, std::string_view target) {
  // The exact length comes first, which keeps the substr below in range, and the mark must follow
  // the target at once: a temporary file of list.txt is not taken for one of list.
  return name.size() == target.size() + kTempFileMark.size() + kTempSuffix && name.starts_with(target) &&
         name.substr(target.size()).starts_with(kTempFileMark);
}

}  // namespace

void RemoveTempFilesOf(Env& env, const std::string& target) {
  const std::string folder = FolderOf(target);
  RemoveTempFilesOf(env, folder, {std::string_view(target).substr(folder.size())});
}

void RemoveTempFilesOf(Env& env, const std::string& folder, std::initializer_list<std::string_view> names) {
  Listing listing;
  if (!env.List(folder, &listing).ok()) return;
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    const std::string_view name = listing.names[i];
    if (listing.types[i] != EntryType::kRegular) continue;
    if (std::any_of(names.begin(), names.end(), [name](std::string_view t) { return IsTempFileOf(name, t); })) {
      (void)env.RemoveFile(folder + std::string(name));
    }
  }
}

}  // namespace fileroll
