// A report as the report writer lays it out, with the offsets a post is
// split at: the templates' ends and the breaks between file entries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "post/report_split.h"

namespace fileroll::testing {

struct SampleReport {
  std::string bytes;  // CP866, CR LF lines
  std::size_t headerEnd = 0;
  std::size_t endStart = 0;
  std::vector<BreakMark> breaks;  // the places alone: no texts
  std::vector<std::string> texts;
};

// `areas` areas of `entries` file entries each; entry k of an area has
// 1 + k % 3 continuation lines, and the entries listed in `longEntries`
// (numbered over the whole report from 0) have `longLines` of them.
SampleReport MakeSampleReport(int areas, int entries, const std::vector<int>& longEntries = {},
                              int longLines = 0);

}  // namespace fileroll::testing
