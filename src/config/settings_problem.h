// A line of fileroll.cfg, or a group it defines, that a run cannot take:
// the run fails on the first, before it writes anything; --check tells of
// every one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"

namespace fileroll {

struct SettingsProblem {
  std::size_t line = 0;  // from 1: the line, or the GROUP line of a group's problem
  std::string group;     // the group's name as written; empty outside a group
  std::string text;      // "AREAS names no area"
  bool failsRun = true;  // else a mistake a run lives with, that --check warns of

  // "group R50: AREAS names no area", or the text alone outside a group.
  std::string Told() const { return group.empty() ? text : "group " + group + ": " + text; }
};

// The first problem that fails a run, told of the settings file at `path`:
// "<path>: group R50: AREAS names no area", or "<path>:12: ENDGROUP outside
// a group" outside a group; Ok when there is none.
Status FirstFailure(const std::string& path, const std::vector<SettingsProblem>& problems);

}  // namespace fileroll
