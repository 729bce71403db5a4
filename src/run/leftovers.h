// What runs killed while writing a file leave beside it where the system
// gives temporary files a name.
#pragma once

#include <string>

#include "platform/env.h"

namespace fileroll {

// Removes the temporary files of `target` (its name, kTempFileMark and six
// characters) in its folder. Tidying only: what cannot be listed or
// removed is left. Only while the seen-list is locked, so that no other
// run is writing one of them.
void RemoveTempFilesOf(Env& env, const std::string& target);

}  // namespace fileroll
