// What a completed run did, as its log line and -v tell it:
// "reported 13 files in 5 areas to newfiles.txt, held back 1 waiting for
// their file, hidden 1", or "nothing new, ...".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "intake/tic_scan.h"
#include "lists/entry_list.h"

namespace fileroll {

// What one announce group's report took.
struct GroupSummary {
  std::string name;
  std::int64_t files = 0;
  std::size_t areas = 0;
  std::string report;  // its file; empty: none
};

struct RunSummary {
  std::int64_t files = 0;
  std::size_t areas = 0;
  ScanTally tally;
  std::string packet;  // the packet put in place; empty: none
  std::string finished;  // the packet of a killed run's post, put in place first
  // With groups or node-wide AREAS: `files` and `areas` are the node-wide
  // report's, and the entries no report took are counted.
  bool selects = false;
  std::int64_t nowhere = 0;
  std::vector<GroupSummary> groups;
};

// The areas of the ordered entries: each area's entries stand together.
std::size_t AreaCount(const EntryList& entries);

// `report` is OutPutName as given.
std::string SummaryText(const RunSummary& summary, const std::string& report);
// "group R50: reported 3 files in 1 area to r50.txt", or "group R50: nothing new".
std::string GroupSummaryText(const GroupSummary& group);

}  // namespace fileroll
