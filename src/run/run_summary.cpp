#include "run/run_summary.h"

namespace fileroll {

namespace {

std::string Counted(std::int64_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

std::size_t AreaCount(const EntryList& entries) {
  std::size_t areas = 0;
  for (std::int64_t k = 0; k < entries.Count(); ++k) {
    if (k == 0 || entries.At(k).area != entries.At(k - 1).area) ++areas;
  }
  return areas;
}

std::string SummaryText(const RunSummary& o, const std::string& report) {
  const std::string text =
      o.files == 0 ? "nothing new"
                   : "reported " + Counted(o.files, "file") + " in " +
                         Counted(static_cast<std::int64_t>(o.areas), "area") + " to " + report;
  return text + ", held back " + std::to_string(o.tally.waiting) + " waiting for their file, hidden " +
         std::to_string(o.tally.hidden);
}

}  // namespace fileroll
