// Whether a run's reports show the line of each TIC's Origin and From
// addresses, so that the scan keeps them.
#pragma once

#include <algorithm>

#include "config/settings.h"

namespace fileroll {

// The node-wide report's TICORIGIN, or any group's.
inline bool AnyReportShowsTicOrigin(const Settings& settings) {
  return settings.showTicOrigin || std::any_of(settings.groups.begin(), settings.groups.end(),
                                               [](const GroupSettings& group) { return group.showTicOrigin; });
}

}  // namespace fileroll
