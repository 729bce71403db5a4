#include "report/plain_list.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void WritePlainList(const Settings& settings, const EntryList& entries, PassState& state, ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 0; i < count; ++i) {
    const FileEntry& entry = EntryAt(entries, i);
    out.MarkBreak();
    out.Write("        " + FitText(entry.area, 35, '.') + "  ");
    const Charset of = TicTextCharset(entry.fileName, settings.reportCharset);
    if (settings.longNames && CharacterCount(entry.fileName, of) > kNameField) {
      out.Write(entry.fileName, of);
      out.Put(' ');
      out.Line(Grouped(entry.size));
    } else {
      out.Fitted(entry.fileName, kNameField + 1, ' ', of);
      out.Line(RightAlign(Grouped(entry.size), 12));
    }
    ++state.totalFiles;
    state.totalBytes += entry.size;
  }
}

}  // namespace fileroll
