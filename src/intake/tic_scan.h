// The scan of the TIC folder: every TIC not yet reported whose file is
// present (or may be shown without it) becomes an entry.
#pragma once

#include <string>

#include "intake/seen_list.h"
#include "lists/entry_list.h"
#include "run/run_context.h"

namespace fileroll {

enum class ScanStatus {
  Ok,
  SeenListLocked,  // another run holds fileroll.dup: nothing may be changed
  SeenListFailed,  // fileroll.dup can be neither read nor created
};

// Resets `entries` and fills it in admission order; the TIC count is
// FileCount(entries). Opens `seen` at the first seen-list check when
// UseDupes is on and records admitted names there. `error` gets a one-line
// message when the status is not Ok.
ScanStatus ScanTics(const RunContext& ctx, SeenList& seen, EntryList& entries,
                    std::string& error);

}  // namespace fileroll
