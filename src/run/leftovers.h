// What runs killed while writing a file leave beside it where the system
// gives temporary files a name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace fileroll {

// Removes the temporary files of `target` (its name, kTempFileMark and six
// characters) in its folder. Tidying only: what cannot be listed or
// removed is left. Only while the seen-list is locked, so that no other
// run is writing one of them.
void RemoveTempFilesOf(Env& env, const std::string& target);
// The same for the files `names` of `folder` (ending with the separator,
// or empty), with one listing.
void RemoveTempFilesOf(Env& env, const std::string& folder, std::initializer_list<std::string_view> names);

}  // namespace fileroll
