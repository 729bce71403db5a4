// What the report pass knows while it writes the body of views 1 to 3, and
// what each layout's hooks write with.
#pragma once

#include <cstdint>
#include <string>

#include "lists/entry_list.h"
#include "report/report_file.h"
#include "config/run_context.h"

namespace fileroll {

struct PassState {
  bool SameArea = false;
  bool NotFirst = false;
  std::string PrevArea;
  std::string AreaDesc;
  std::int64_t AreaFiles = 0;
  std::int64_t AreaBytes = 0;
  std::int64_t TotalFiles = 0;
  std::int64_t TotalBytes = 0;
  // Turns of the current entry's description lines; wide enough never to
  // wrap, so CSIZE stays a true limit however many lines a TIC holds.
  std::int64_t DescLineNo = 0;
  std::string DescHead;
  std::string DescRest;
  std::uint8_t DescWidth = 51;
  FileEntry entry;  // the entry being written
};

// A hook reads the pass state and writes whole or partial lines.
struct Page {
  const RunContext& ctx;
  const PassState& state;
  ReportFile& out;
};

using Hook = void (*)(const Page& page);

// The writers one layout supplies, called by the pass at fixed points, and
// the width of its description column.
struct Layout {
  Hook AreaClose;
  Hook FirstAreaOpen;
  Hook AreaOpen;
  Hook FileLine;
  Hook ContinuationLine;
  Hook ReportClose;
  std::uint8_t DescWidth;
};

}  // namespace fileroll
