// areadesc.fch: one line per area, its tag (any case) and its description.
#pragma once

#include <string>
#include <unordered_map>

namespace fileroll {

// The file is read once per run; each tag keeps the first line that names it.
class AreaDescriptions {
 public:
  // A file that does not open describes no area.
  static AreaDescriptions Load(const std::string& path);

  // The description of an upper-case area tag, or "Description Not Available".
  std::string LookupAreaDesc(const std::string& area) const;

 private:
  std::unordered_map<std::string, std::string> byTag_;
};

}  // namespace fileroll
