#include "report/write_report.h"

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

bool WriteReport(const RunContext& ctx, const EntryList& entries, const DescStore& descriptions,
                 std::string& error) {
  const Folder tics(ctx.paths.TicPath);
  const DescriptionSource kept = [&](const FileEntry& entry, DescList& list) {
    if (!descriptions.Load(entry.DescRef, list)) CollectDescriptions(ctx, tics, entry.TicName, list);
  };
  return WriteReport(ctx, entries, kept, error);
}

bool WriteReport(const RunContext& ctx, const EntryList& entries,
                 const DescriptionSource& describe, std::string& error) {
  ReportFile out;
  if (!out.Create(ctx.paths.OutPutName)) {
    error = out.error();
    return false;
  }
  PassState state;
  WriteTemplate(ctx.SupportFile("header.tpl"), HeaderMacros(), MacroValues{ctx.platform}, out);
  if (ctx.settings.View == 0) {
    WritePlainList(entries, state, out);
  } else {
    WriteAreaPass(ctx, entries, LayoutFor(ctx.settings.View), describe, state, out);
  }
  WriteTemplate(ctx.SupportFile("end.tpl"), EndMacros(),
                MacroValues{ctx.platform, state.TotalFiles, state.TotalBytes}, out);
  if (!out.Commit()) {
    error = out.error();
    return false;
  }
  return true;
}

}  // namespace fileroll
