// The body of view 0: one line per entry with area, file name and size.
#pragma once

#include "base/status.h"
#include "lists/entry_list.h"
#include "report/area_pass.h"
#include "report/pass_state.h"

namespace fileroll {

// Writes the lines and adds every entry to the report totals. With
// longNames a name wider than its field is written whole, the size one space
// after it. With showTicOrigin an entry whose TIC has addresses (the line
// `describe` marks so) has them on a line of their own below its line,
// under its area, written whole.
Status WritePlainList(const Settings& settings, const EntryList& entries, const DescriptionSource& describe,
                      PassState& state, ReportFile& out);

}  // namespace fileroll
