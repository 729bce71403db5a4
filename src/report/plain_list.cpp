#include "report/plain_list.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

namespace {

// The entry's line begins with eight spaces; its addresses stand two
// further in, so that they read as a part of it.
constexpr std::string_view kAddressIndent = "          ";

// The line of the entry's addresses, if its TIC has them.
Status WriteAddressLine(const Settings& settings, const FileEntry& entry, const DescriptionSource& describe,
                        DescList& lines, ReportFile& out) {
  FILEROLL_TRY(describe(entry, lines));
  const DescLine& last = DescLineAt(lines, DescCount(lines) - 1);
  if (!last.addresses) return Status::Ok();
  std::string text = last.text;
  BlankControlBytes(text);
  out.Write(kAddressIndent);
  out.Write(text, TicTextCharset(text, settings.reportCharset));
  out.EndLine();
  return Status::Ok();
}

}  // namespace

Status WritePlainList(const Settings& settings, const EntryList& entries, const DescriptionSource& describe,
                      PassState& state, ReportFile& out) {
  DescList lines;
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
    if (settings.showTicOrigin) FILEROLL_TRY(WriteAddressLine(settings, entry, describe, lines, out));
    ++state.totalFiles;
    state.totalBytes += entry.size;
  }
  return Status::Ok();
}

}  // namespace fileroll
