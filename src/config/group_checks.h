// The checks of the announce groups (and of the node-wide AREAS) that a run
// makes once fileroll.cfg is read: a group that takes no area, writes
// another's report, goes nowhere or posts without a packet to post in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/area_mask.h"
#include "config/settings.h"
#include "config/settings_problem.h"

namespace fileroll {

// The problems of the masks of one AREAS selection (a group's, named
// `group`, or the node-wide one with an empty name), told at `line`: none
// that includes, or each include that an exclusion leaves dead (only a
// warning while another include lives).
void CheckAreaSelection(const AreaSelection& areas, const std::string& group, std::size_t line,
                        std::vector<SettingsProblem>* problems);

// The problems of every group of `settings`, in the order of the groups;
// each group's first problem first.
void CheckGroups(const Settings& settings, std::vector<SettingsProblem>* problems);

// Whether two report paths, as written, name one file: the same path once
// repeated separators and "." steps are dropped.
bool SameReportPath(std::string_view a, std::string_view b);

}  // namespace fileroll
