// The hidden-area list dontshow.fch: areas whose files are never listed. Of
// each line only the first word counts, upper-cased. The file is read once,
// when the first area is to be checked; a missing list hides nothing.
#pragma once

#include <string>
#include <unordered_set>

#include "base/status.h"
#include "platform/env.h"

namespace fileroll {

class HiddenAreas {
 public:
  HiddenAreas(Env& env, std::string path) : env_(env), path_(std::move(path)) {}

  // Whether `area` (already upper case) is hidden. A list that is there but
  // cannot be read fails: its areas must not be published.
  Status Hides(const std::string& area, bool* hidden);

 private:
  Env& env_;
  std::string path_;
  bool loaded_ = false;
  std::unordered_set<std::string> tags_;
};

}  // namespace fileroll
