// The scan of the TIC folder: every TIC not yet reported whose file is
// present (or may be shown without it) becomes an entry.
#pragma once

#include <string>
#include <string_view>

#include "intake/desc_store.h"
#include "intake/seen_list.h"
#include "lists/entry_list.h"
#include "config/run_context.h"

namespace fileroll {

enum class ScanStatus {
  Ok,
  SeenListLocked,  // another run holds fileroll.dup: nothing may be changed
  SeenListFailed,  // fileroll.dup can be neither read nor created
};

// Resets `entries` and fills it in admission order; the TIC count is
// FileCount(entries). TICs are taken in byte-wise order of their names.
// Opens `seen` at the first seen-list check when UseDupes is on and records
// there (for the run driver to commit) the names of the TICs it has judged
// for good. For views 1 to 3 the description lines of each entry are kept in
// `descriptions` as its TIC is read. `error` gets a one-line message when the
// status is not Ok.
ScanStatus ScanTics(const RunContext& ctx, SeenList& seen, EntryList& entries,
                    DescStore& descriptions, std::string& error);

// Whether a listed name is a TIC to process: longer than 4 characters, ending
// in ".tic" in any case, and holding no CR, LF or 0x1A (a name the seen-list
// could not keep).
bool IsTicName(std::string_view name);

// What the AREA, FILE and SIZE lines of one TIC give.
struct TicFields {
  std::string Area;      // at most 80 characters, upper case
  std::string FileName;  // the first word of the FILE value, upper case
  std::string SizeText;
  bool HaveArea = false;
  bool HaveFile = false;
  bool HaveSize = false;
};

// Takes one line of a TIC into `fields`; lines without one of the three keys
// in their first five characters change nothing.
void ApplyTicLine(TicFields& fields, std::string_view line);

}  // namespace fileroll
