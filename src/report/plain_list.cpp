#include "report/plain_list.h"

#include "base/text.h"

namespace fileroll {

void WritePlainList(const EntryList& entries, PassState& state, ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 1; i <= count; ++i) {
    const FileEntry& entry = FetchEntry(entries, i);
    out.MarkBreak();
    out.Line("        " + FitText(entry.Area, 35, '.') + "  " + FitText(entry.FileName, 13, ' ') +
             RightAlign(Grouped(entry.Size), 12));
    ++state.TotalFiles;
    state.TotalBytes += entry.Size;
  }
}

}  // namespace fileroll
