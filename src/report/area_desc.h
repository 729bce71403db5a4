// areadesc.fch: one line per area, its tag (any case) and its description.
#pragma once

#include <string>
#include <unordered_map>

#include "base/status.h"
#include "platform/env.h"

namespace fileroll {

// The file is read once per run; each tag keeps the first line that names it.
class AreaDescriptions {
 public:
  // A file that is not there describes no area; one that cannot be read
  // fails.
  static Status Load(Env& env, const std::string& path, AreaDescriptions* descriptions);

  // The description of an upper-case area tag, or "Description Not Available".
  std::string LookupAreaDesc(const std::string& area) const;
  // The description of an upper-case area tag, or null when no line names it.
  const std::string* Find(const std::string& area) const;

 private:
  std::unordered_map<std::string, std::string> byTag_;
};

}  // namespace fileroll
