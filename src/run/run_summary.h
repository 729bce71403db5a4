// What a completed run did, as its log line and -v tell it:
// "reported 13 files in 5 areas to newfiles.txt, held back 1 waiting for
// their file, hidden 1", or "nothing new, ...".
#pragma once

#include <cstdint>
#include <string>

#include "intake/tic_scan.h"
#include "lists/entry_list.h"

namespace fileroll {

struct RunSummary {
  std::int64_t files = 0;
  std::size_t areas = 0;
  ScanTally tally;
  std::string packet;  // the packet put in place; empty: none
  std::string finished;  // the packet of a killed run's post, put in place first
};

// The areas of the ordered entries: each area's entries stand together.
std::size_t AreaCount(const EntryList& entries);

// `report` is OutPutName as given.
std::string SummaryText(const RunSummary& summary, const std::string& report);

}  // namespace fileroll
