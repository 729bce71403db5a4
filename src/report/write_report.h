#pragma once

#include <string>

#include "intake/desc_store.h"
#include "lists/entry_list.h"
#include "report/area_pass.h"
#include "config/run_context.h"

namespace fileroll {

// Writes the whole report for the ordered entries: header.tpl, the body of
// the configured view, end.tpl. It is written beside OutPutName and renamed
// over it only when complete. On failure nothing is left at the temporary
// name, `error` names the file and the system's reason, and false returns.
// Descriptions come from what the scan kept in `descriptions`, else from the
// TICs themselves.
bool WriteReport(const RunContext& ctx, const EntryList& entries, const DescStore& descriptions,
                 std::string& error);

// The same with each entry's description lines taken from `describe`.
bool WriteReport(const RunContext& ctx, const EntryList& entries,
                 const DescriptionSource& describe, std::string& error);

}  // namespace fileroll
