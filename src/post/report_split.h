// Splitting a report too long for one message into parts, each posted as a
// message of its own, breaking only between file entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"

namespace fileroll {

// A part: the report's bytes [begin, end).
struct Part {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The parts of `report`, the whole report file (CR LF lines), in order and
// together covering it. [0, headerEnd) is the opening template's text and
// [endStart, size) the closing one's; `breaks` (ascending) are the offsets
// where a part may begin: before each file entry, and before the area
// heading for an area's first entry. A part begins only at a break after
// headerEnd and before endStart, so the opening template stays with the
// first entry and the closing one with the last. Each part's TextLength is
// at most `room` (see ReportRoom), unless one entry (with the templates or
// an area heading beside it) is longer alone: that is a part of its own.
std::vector<Part> SplitReport(std::string_view report, std::size_t headerEnd, std::size_t endStart,
                              const std::vector<std::size_t>& breaks, std::size_t room);

// The subject of part `k` of `n` (1-based): " (k/n)" added when there are
// several, the subject (of the set `of`) cut so that the whole fits its
// field, splitting no character.
std::string PartSubject(std::string_view subject, std::size_t k, std::size_t n, Charset of);

}  // namespace fileroll
