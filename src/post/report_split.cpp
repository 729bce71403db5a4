/*
 * Divides a report into parts that each fit a message, cutting only at the marks given. Each part
 * is kept as a range of the report plus a head and a tail text of its own; PartLines later joins
 * the three, and PartSubject numbers the part.
 */
#include "post/report_split.h"

#include "post/message_text.h"
#include "post/post.h"

namespace fileroll {

namespace {

std::string_view TextOf(const std::vector<std::string>& texts, std::uint32_t index) {
  return index < texts.size() ? std::string_view(texts[index]) : std::string_view();
}

}  // namespace

std::vector<Part> SplitReport(std::string_view report, std::size_t headerEnd, std::size_t endStart,
                              const std::vector<BreakMark>& breaks, const std::vector<std::string>& texts,
                              std::size_t room) {
  std::vector<BreakMark> cuts{BreakMark{}};
  for (const BreakMark& mark : breaks) {
    // Keeps the cuts strictly rising, dropping marks that repeat or go back, and leaves the header
    // in the first part with something after it and the end in the last.
    if (mark.at > headerEnd && mark.at < endStart && mark.at > cuts.back().at && mark.at < report.size()) {
      cuts.push_back(mark);
    }
  }
  const auto slice = [&](std::size_t from, std::size_t to) { return TextLength(report.substr(from, to - from)); };
  const auto start = [&](const BreakMark& cut) {
    // Begins empty, which the loop takes as the sign to accept the first stretch whatever its
    // size.
    return Part{cut.at + cut.skip, cut.at + cut.skip, std::string(TextOf(texts, cut.open)), ""};
  };
  // The part grows by one stretch between cuts at a time, counted with the
  // tail it would need where it ends.
  std::vector<Part> parts;
  Part part = start(cuts[0]);
  std::size_t length = 0;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const bool last = i + 1 == cuts.size();
    const std::size_t end = last ? report.size() : cuts[i + 1].at;
    const std::string_view tail = last ? std::string_view() : TextOf(texts, cuts[i + 1].close);
    const std::size_t grown = length + slice(part.end, end);
    // With room for 100 and stretches of 60, 30 and 20, the first two make 90 and the third starts
    // a new part; a tail of 15 after the second would make 105 and move the cut to after the
    // first.
    if (part.end == part.begin || grown + TextLength(tail) <= room) {
      length = grown;
      part.end = end;
      part.tail = tail;
      continue;
    }
    // The finished part keeps the tail it was last measured with. The `skip` bytes are left out
    // only here, where a part starts at the cut; a part that runs on across it keeps them.
    parts.push_back(part);
    part = start(cuts[i]);
    length = TextLength(part.head) + slice(part.begin, end);
    part.end = end;
    part.tail = tail;
  }
  parts.push_back(part);
  return parts;
}

std::string PartLines(std::string_view report, const Part& part) {
  std::string lines = part.head;
  lines += report.substr(part.begin, part.end - part.begin);
  lines += part.tail;
  return lines;
}

std::string PartSubject(std::string_view subject, std::size_t k, std::size_t n, Charset of) {
  if (n <= 1) return std::string(CutBytes(subject, kMaxSubjectField, of));
  const std::string suffix = " (" + std::to_string(k) + '/' + std::to_string(n) + ')';
  // The suffix is kept whole and the subject gives way: " (2/3)" leaves it 65 of the 71 bytes.
  return std::string(CutBytes(subject, kMaxSubjectField - suffix.size(), of)) + suffix;
}

}  // namespace fileroll
