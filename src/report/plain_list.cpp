#include "report/plain_list.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void WritePlainList(const Settings& settings, const EntryList& entries, PassState& state, ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 0; i < count; ++i) {
    const FileEntry& entry = EntryAt(entries, i);
    std::string area = entry.area;
    std::string name = entry.fileName;
    BlankControlBytes(area);
    BlankControlBytes(name);
    out.MarkBreak();
    out.Write("        " + FitText(area, 35, '.') + "  ");
    const Charset of = TicTextCharset(name, settings.reportCharset);
    if (settings.longNames && CharacterCount(name, of) > kNameField) {
      out.Write(name, of);
      out.Put(' ');
      out.Line(Grouped(entry.size));
    } else {
      out.Fitted(name, kNameField + 1, ' ', of);
      out.Line(RightAlign(Grouped(entry.size), 12));
    }
    ++state.totalFiles;
    state.totalBytes += entry.size;
  }
}

}  // namespace fileroll
