// Splitting a report too long for one message into parts, each posted as a
// message of its own, breaking only between file entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"

namespace fileroll {

inline constexpr std::uint32_t kNoText = 0xFFFFFFFF;

// A place where a part may begin, and what a part needs there to read whole
// on its own: texts[open] begins a part that begins here, in place of the
// report's `skip` bytes from `at` (an area heading the report writes as
// that of the area before's follower, rewritten as a first area's), and
// texts[close] ends a part that ends here (it closes the area's box). An
// index of kNoText is no text.
struct BreakMark {
  std::size_t at = 0;
  std::size_t skip = 0;
  std::uint32_t open = kNoText;
  std::uint32_t close = kNoText;
};

// A part: the lines `head`, the report's bytes [begin, end), then `tail`.
struct Part {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string head;
  std::string tail;
};

// The parts of `report`, the whole report file (CR LF lines), in order and
// together covering it but for the bytes the heads take the place of.
// [0, headerEnd) is the opening template's text and [endStart, size) the
// closing one's; `breaks` (ascending) are the places where a part may
// begin: before each file entry, and before the area's closing lines and
// the next area's heading for an area's first entry, with the texts they
// name in `texts`. A part begins only at a break after headerEnd and before
// endStart, so the opening template stays with the first entry and the
// closing one with the last. Each part's TextLength, head and tail
// included, is at most `room` (see ReportRoom), unless one entry (with the
// templates or an area heading beside it) is longer alone: that is a part
// of its own.
std::vector<Part> SplitReport(std::string_view report, std::size_t headerEnd, std::size_t endStart,
                              const std::vector<BreakMark>& breaks, const std::vector<std::string>& texts,
                              std::size_t room);

// The lines of a part: its head, its bytes of the report and its tail.
std::string PartLines(std::string_view report, const Part& part);

// The subject of part `k` of `n` (1-based): " (k/n)" added when there are
// several, the subject (of the set `of`) cut so that the whole fits its
// field, splitting no character.
std::string PartSubject(std::string_view subject, std::size_t k, std::size_t n, Charset of);

}  // namespace fileroll
