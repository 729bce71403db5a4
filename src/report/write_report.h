#pragma once

#include <string>

#include "lists/entry_list.h"
#include "report/area_pass.h"
#include "run/run_context.h"

namespace fileroll {

// Writes the whole report for the ordered entries: header.tpl, the body of
// the configured view, end.tpl. It is written beside OutPutName and renamed
// over it only when complete. On failure nothing is left at the temporary
// name, `error` names the file and the system's reason, and false returns.
bool WriteReport(const RunContext& ctx, const EntryList& entries, std::string& error);

// The same with each entry's description lines taken from `describe`.
bool WriteReport(const RunContext& ctx, const EntryList& entries,
                 const DescriptionSource& describe, std::string& error);

}  // namespace fileroll
