#include "post/report_split.h"

#include "post/message_text.h"
#include "post/post.h"

namespace fileroll {

std::vector<Part> SplitReport(std::string_view report, std::size_t headerEnd, std::size_t endStart,
                              const std::vector<std::size_t>& breaks, std::size_t room) {
  std::vector<std::size_t> cuts{0};
  for (const std::size_t at : breaks) {
    if (at > headerEnd && at < endStart && at > cuts.back() && at < report.size()) cuts.push_back(at);
  }
  cuts.push_back(report.size());

  std::vector<Part> parts;
  Part part{0, cuts[1]};
  std::size_t length = TextLength(report.substr(0, cuts[1]));
  for (std::size_t i = 1; i + 1 < cuts.size(); ++i) {
    const std::size_t unit = TextLength(report.substr(cuts[i], cuts[i + 1] - cuts[i]));
    if (length + unit <= room) {
      part.end = cuts[i + 1];
      length += unit;
    } else {
      parts.push_back(part);
      part = Part{cuts[i], cuts[i + 1]};
      length = unit;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string PartSubject(std::string_view subject, std::size_t k, std::size_t n, Charset of) {
  if (n <= 1) return std::string(CutBytes(subject, kMaxSubjectField, of));
  const std::string suffix = " (" + std::to_string(k) + '/' + std::to_string(n) + ')';
  return std::string(CutBytes(subject, kMaxSubjectField - suffix.size(), of)) + suffix;
}

}  // namespace fileroll
