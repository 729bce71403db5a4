// The body of view 0: one line per entry with area, file name and size.
#pragma once

#include "lists/entry_list.h"
#include "report/pass_state.h"

namespace fileroll {

// Writes the lines and adds every entry to the report totals. With
// longNames a name wider than its field is written whole, the size one space
// after it.
void WritePlainList(const Settings& settings, const EntryList& entries, PassState& state, ReportFile& out);

}  // namespace fileroll
