/*
 * Turns the counts of a completed run into one line of text for the whole run and one for a group,
 * without line ends.
 */
#include "run/run_summary.h"

namespace fileroll {

namespace {

std::string Counted(std::int64_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Reported(std::int64_t files, std::size_t areas) {
  return "reported " + Counted(files, "file") + " in " + Counted(static_cast<std::int64_t>(areas), "area");
}

}  // namespace

std::size_t AreaCount(const EntryList& entries) {
  std::size_t areas = 0;
  for (std::int64_t k = 0; k < entries.Count(); ++k) {
    // Counts the places where the area changes: A, A, B gives 2, but entries out of order, A, B,
    // A, would give 3.
    if (k == 0 || entries.At(k).area != entries.At(k - 1).area) ++areas;
  }
  return areas;
}

std::string SummaryText(const RunSummary& o, const std::string& report) {
  // With groups a run that got this far took TICs, though maybe none for OutPutName.
  const bool none = o.files == 0 && !o.selects;
  // When reports select their entries, a node-wide count of 0 reads "reported 0 files in 0 areas";
  // without that it reads "nothing new".
  const std::string text = none ? "nothing new" : Reported(o.files, o.areas) + " to " + report;
  std::string line = text + ", held back " + std::to_string(o.tally.waiting) + " waiting for their file, hidden " +
                     std::to_string(o.tally.hidden);
  if (o.selects) line += ", announced nowhere " + std::to_string(o.nowhere);
  return line;
}

std::string GroupSummaryText(const GroupSummary& group) {
  if (group.files == 0) return "group " + group.name + ": nothing new";
  return "group " + group.name + ": " + Reported(group.files, group.areas) +
         (group.report.empty() ? "" : " to " + group.report);
}

}  // namespace fileroll
