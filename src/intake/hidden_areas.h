// The hidden-area list dontshow.fch: areas whose files are never listed. Of
// each line only the first word counts, upper-cased. The file is read once,
// when the first area is to be checked; a missing list hides nothing.
#pragma once

#include <string>
#include <unordered_set>

namespace fileroll {

class HiddenAreas {
 public:
  explicit HiddenAreas(std::string path) : path_(std::move(path)) {}

  // Whether `area` (already upper case) is hidden.
  bool Hides(const std::string& area);

 private:
  std::string path_;
  bool loaded_ = false;
  std::unordered_set<std::string> tags_;
};

}  // namespace fileroll
