#include "report/area_pass.h"

#include "base/charset.h"
#include "base/format.h"
#include "base/text.h"
#include "report/area_desc.h"
#include "report/wrapping.h"

namespace fileroll {

namespace {

void StartDescription(const RunContext& ctx, PassState& s, const std::string& text) {
  s.DescRest = text;
  s.DescHead = s.DescRest;
  s.DescOf = TicTextCharset(text, ctx.settings.ReportCharset);
}

// The description of the area whose entries start at position `first`: its
// line in areadesc.fch; else, with TICAREADESC, the Areadesc of the first of
// its TICs in report order that has one; else "Description Not Available".
// The TICs are asked only when the heading shows the description.
Status DescribeArea(const RunContext& ctx, const AreaDescriptions& areaDescriptions,
                    const AreaDescSource& ticAreaDesc, const EntryList& entries, std::int64_t first,
                    PassState& s) {
  s.AreaDescOf = Charset::kCp866;
  if (const std::string* line = areaDescriptions.Find(s.entry.Area)) {
    s.AreaDesc = *line;
    return Status::Ok();
  }
  s.AreaDesc = kNoDescription;
  const Settings& settings = ctx.settings;
  if (!settings.TicAreaDesc || !settings.ShowADesc || !ticAreaDesc) return Status::Ok();
  // The ordering has put the area's entries in one run.
  std::string own;
  for (std::int64_t k = first; k <= FileCount(entries) && FetchEntry(entries, k).Area == s.entry.Area; ++k) {
    FILEROLL_TRY(ticAreaDesc(FetchEntry(entries, k), &own));
    if (own.empty()) continue;
    s.AreaDescOf = TicTextCharset(own, settings.ReportCharset);
    if (MapsSoftChars(settings)) MapSoftChars(own);
    s.AreaDesc = std::move(own);
    break;
  }
  return Status::Ok();
}

// With LONGNAMES a name wider than the name field is written on lines of
// its own, the layout's room on each, before the file line.
void WriteNameLines(const Page& page, const Layout& layout, PassState& s) {
  std::string_view rest = s.entry.FileName;
  s.FirstNamePiece = true;
  while (!rest.empty()) {
    const std::size_t piece = BytesOfCharacters(rest, layout.NameRoom, s.NameOf);
    s.NamePiece = rest.substr(0, piece);
    layout.NameLine(page);
    rest.remove_prefix(piece);
    s.FirstNamePiece = false;
  }
}

}  // namespace

Status WriteAreaPass(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                     const DescriptionSource& describe, PassState& s, ReportFile& out,
                     const AreaDescSource& ticAreaDesc) {
  const Settings& settings = ctx.settings;
  AreaDescriptions areaDescriptions;
  FILEROLL_TRY(AreaDescriptions::Load(*ctx.env, ctx.SupportFile(kAreaDescFileName), &areaDescriptions));
  const Page page{ctx, s, out};
  DescList descriptions;
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = 1; i <= count; ++i) {
    s.DescWidth = layout.DescWidth;
    s.DescLineNo = 0;
    s.entry = FetchEntry(entries, i);

    if (s.SameArea && s.PrevArea != s.entry.Area) s.SameArea = false;
    s.PrevArea = s.entry.Area;
    if (s.NotFirst && !s.SameArea) {
      layout.AreaClose(page);
      out.MarkBreak();  // an area's heading stays with its first entry
    } else if (!s.SameArea) {
      layout.FirstAreaOpen(page);
    } else {
      out.MarkBreak();
    }
    if (!s.SameArea) {
      FILEROLL_TRY(DescribeArea(ctx, areaDescriptions, ticAreaDesc, entries, i, s));
      layout.AreaOpen(page);
      s.AreaFiles = 0;
      s.AreaBytes = 0;
    }
    s.SameArea = true;
    s.NotFirst = true;

    FILEROLL_TRY(describe(s.entry, descriptions));
    StartDescription(ctx, s, FetchDescLine(descriptions, 1).Text);
    if (!settings.CutDesc) SplitDescription(s, layout.DescWidth);

    s.NameOf = TicTextCharset(s.entry.FileName, settings.ReportCharset);
    s.NameApart = settings.LongNames && CharacterCount(s.entry.FileName, s.NameOf) > kNameField;
    if (s.NameApart) WriteNameLines(page, layout, s);
    layout.FileLine(page);
    ++s.DescLineNo;
    ++s.AreaFiles;
    s.AreaBytes += s.entry.Size;
    ++s.TotalFiles;
    s.TotalBytes += s.entry.Size;

    WriteContinuations(page, s, layout.ContinuationLine);
    for (std::int64_t k = 2; k <= DescCount(descriptions); ++k) {
      StartDescription(ctx, s, FetchDescLine(descriptions, k).Text);
      WriteContinuations(page, s, layout.ContinuationLine);
    }

    if (i == count) layout.ReportClose(page);
  }
  return Status::Ok();
}

}  // namespace fileroll
