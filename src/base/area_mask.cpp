#include "base/area_mask.h"

namespace fileroll {

bool MaskMatches(std::string_view pattern, std::string_view area) {
  std::size_t p = 0, a = 0, star = std::string_view::npos, resume = 0;
  while (a < area.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == area[a])) {
      ++p;
      ++a;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = a;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      a = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool AreaSelection::Takes(std::string_view area) const {
  bool taken = false;
  for (const AreaMask& mask : masks) {
    if (!MaskMatches(mask.pattern, area)) continue;
    if (mask.exclude) return false;
    taken = true;
  }
  return taken;
}

}  // namespace fileroll
