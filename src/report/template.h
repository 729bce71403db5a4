// header.tpl and end.tpl: copied line by line into the report with their
// macros (date, time, weekday, totals, free space) replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/status.h"
#include "config/run_context.h"
#include "platform/env.h"
#include "report/report_file.h"

namespace fileroll {

// What the macros show.
struct MacroValues {
  Env& env;
  std::int64_t totalFiles = 0;
  std::int64_t totalBytes = 0;
};

struct Macro {
  std::string_view text;  // as it stands in the line
  // Characters it takes out of the line; one more than `text` when a drive
  // character follows it.
  std::size_t width;
  std::string (*replacement)(const MacroValues& values, char drive);
};

// Date, time and the two weekdays: all the opening template knows.
std::span<const Macro> HeaderMacros();
// All ten.
std::span<const Macro> EndMacros();

// One template line with its soft characters mapped (unless the report's
// set keeps them as letters) and its macros replaced, in a single forward
// scan; at most 255 characters.
std::string ExpandTemplate(std::string line, std::span<const Macro> macros,
                           const MacroValues& values, bool mapSoftChars = true);

// Appends every expanded line of the template at `path`; a template that is
// not there adds nothing, one that cannot be read fails.
Status WriteTemplate(const std::string& path, std::span<const Macro> macros,
                     const MacroValues& values, bool mapSoftChars, ReportFile& out);

}  // namespace fileroll
