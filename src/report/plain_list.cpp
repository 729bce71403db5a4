#include "report/plain_list.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void WritePlainList(const Settings& settings, const EntryList& entries, PassState& state, ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 1; i <= count; ++i) {
    const FileEntry& entry = FetchEntry(entries, i);
    out.MarkBreak();
    out.Write("        " + FitText(entry.Area, 35, '.') + "  ");
    const Charset of = TicTextCharset(entry.FileName, settings.reportCharset);
    if (settings.longNames && CharacterCount(entry.FileName, of) > kNameField) {
      out.Write(entry.FileName, of);
      out.Put(' ');
      out.Line(Grouped(entry.Size));
    } else {
      out.Fitted(entry.FileName, kNameField + 1, ' ', of);
      out.Line(RightAlign(Grouped(entry.Size), 12));
    }
    ++state.TotalFiles;
    state.TotalBytes += entry.Size;
  }
}

}  // namespace fileroll
