#include "report/plain_list.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void WritePlainList(const Settings& settings, const EntryList& entries, PassState& state, ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 1; i <= count; ++i) {
    const FileEntry& entry = FetchEntry(entries, i);
    std::string area = entry.Area;
    std::string name = entry.FileName;
    BlankControlBytes(area);
    BlankControlBytes(name);
    out.MarkBreak();
    out.Write("        " + FitText(area, 35, '.') + "  ");
    const Charset of = TicTextCharset(name, settings.ReportCharset);
    if (settings.LongNames && CharacterCount(name, of) > kNameField) {
      out.Write(name, of);
      out.Put(' ');
      out.Line(Grouped(entry.Size));
    } else {
      out.Fitted(name, kNameField + 1, ' ', of);
      out.Line(RightAlign(Grouped(entry.Size), 12));
    }
    ++state.TotalFiles;
    state.TotalBytes += entry.Size;
  }
}

}  // namespace fileroll
