#include "report/write_report.h"

#include "base/format.h"
#include "intake/descriptions.h"
#include "report/layouts.h"
#include "report/plain_list.h"
#include "report/template.h"

namespace fileroll {

namespace {

const Layout& LayoutFor(std::uint8_t view) {
  switch (view) {
    case 2: return View2Layout();
    case 3: return View3Layout();
    default: return View1Layout();
  }
}

}  // namespace

Status WriteReport(const RunContext& ctx, const EntryList& entries, const DescStore& descriptions,
                   Folder& tics, ReportFile& out) {
  const DescriptionSource kept = [&](const FileEntry& entry, DescList& list) {
    if (descriptions.Load(entry.descRef, list)) return Status::Ok();
    return CollectDescriptions(ctx, tics, entry.ticName, list);
  };
  // Read again only for the areas areadesc.fch lacks, and only until one of
  // their TICs has the line, so the scan keeps nothing for it.
  const AreaDescSource ticAreaDesc = [&](const FileEntry& entry, std::string* areaDesc) {
    return ReadTicAreaDesc(tics, entry.ticName, areaDesc);
  };
  const DescriptionHint expect = [&](const FileEntry& entry) { descriptions.Expect(entry.descRef); };
  return WriteReport(ctx, entries, kept, out, ticAreaDesc, expect);
}

Status WriteReport(const RunContext& ctx, const EntryList& entries, const DescriptionSource& describe,
                   ReportFile& out, const AreaDescSource& ticAreaDesc, const DescriptionHint& expect) {
  PassState state;
  out.UseCharset(ctx.settings.reportCharset);
  const bool mapSoftChars = MapsSoftChars(ctx.settings);
  FILEROLL_TRY(WriteTemplate(ctx.TemplateFile(ctx.settings.headerTemplate, kHeaderFileName), HeaderMacros(), MacroValues{*ctx.env},
                             mapSoftChars, out));
  out.MarkHeaderEnd();
  if (ctx.settings.view == 0) {
    FILEROLL_TRY(WritePlainList(ctx.settings, entries, describe, state, out));
  } else {
    FILEROLL_TRY(WriteAreaPass(ctx, entries, LayoutFor(ctx.settings.view), describe, state, out, ticAreaDesc, expect));
  }
  out.MarkEndStart();
  FILEROLL_TRY(WriteTemplate(ctx.TemplateFile(ctx.settings.endTemplate, kEndFileName), EndMacros(),
                             MacroValues{*ctx.env, state.totalFiles, state.totalBytes}, mapSoftChars, out));
  return out.Finish();
}

}  // namespace fileroll
