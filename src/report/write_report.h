#pragma once

#include <string>

#include "base/status.h"
#include "config/run_context.h"
#include "intake/desc_store.h"
#include "lists/entry_list.h"
#include "platform/env.h"
#include "report/area_pass.h"
#include "report/report_file.h"

namespace fileroll {

// Writes the whole report for the ordered entries into `out` (created):
// header.tpl, the body of the configured view, end.tpl; `out` is then
// finished (synced) but not yet in place. Descriptions and the TICs'
// addresses come from what the scan kept in `descriptions`, else from the
// TICs in `tics`, which also give their Areadesc lines for ticAreaDesc.
Status WriteReport(const RunContext& ctx, const EntryList& entries, const DescStore& descriptions,
                   Folder& tics, ReportFile& out);

// The same with each entry's description lines taken from `describe`, or
// for views 1 to 3 from `lines` when given (told of them ahead by `expect`,
// when given), and its TIC's Areadesc from `ticAreaDesc`.
Status WriteReport(const RunContext& ctx, const EntryList& entries, const DescriptionSource& describe,
                   ReportFile& out, const AreaDescSource& ticAreaDesc = {}, const DescriptionHint& expect = {},
                   const LineSource& lines = {});

}  // namespace fileroll
