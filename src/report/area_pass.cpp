#include "report/area_pass.h"

#include "base/format.h"
#include "report/area_desc.h"
#include "report/wrapping.h"

namespace fileroll {

namespace {

void StartDescription(PassState& s, const std::string& text) {
  s.DescRest = text;
  s.DescHead = s.DescRest;
}

}  // namespace

Status WriteAreaPass(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                     const DescriptionSource& describe, PassState& s, ReportFile& out) {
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
      s.AreaDesc = areaDescriptions.LookupAreaDesc(s.entry.Area);
      layout.AreaOpen(page);
      s.AreaFiles = 0;
      s.AreaBytes = 0;
    }
    s.SameArea = true;
    s.NotFirst = true;

    FILEROLL_TRY(describe(s.entry, descriptions));
    StartDescription(s, FetchDescLine(descriptions, 1).Text);
    if (!settings.CutDesc) SplitDescription(s, layout.DescWidth);

    layout.FileLine(page);
    ++s.DescLineNo;
    ++s.AreaFiles;
    s.AreaBytes += s.entry.Size;
    ++s.TotalFiles;
    s.TotalBytes += s.entry.Size;

    WriteContinuations(page, s, layout.ContinuationLine);
    for (std::int64_t k = 2; k <= DescCount(descriptions); ++k) {
      StartDescription(s, FetchDescLine(descriptions, k).Text);
      WriteContinuations(page, s, layout.ContinuationLine);
    }

    if (i == count) layout.ReportClose(page);
  }
  return Status::Ok();
}

}  // namespace fileroll
