#include "report/write_report.h"

#include <cstdint>

#include "base/format.h"
#include "base/text.h"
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
  // The lines kept in memory are blanked in one copy of their record and
  // written from there, not made into a string each.
  const LineSource keptLines = [&](const FileEntry& entry, EntryLines& lines) {
    const std::string_view packed = descriptions.InMemory(entry.descRef);
    if (packed.empty()) {
      FILEROLL_TRY(kept(entry, lines.whole));
      lines.Assign(lines.whole);
      return Status::Ok();
    }
    lines.bytes.assign(packed);
    BlankControlBytes(lines.bytes);
    lines.lines.clear();
    // A line of the record stands where it is in the copy; the others
    // (the addresses', or none) are added after it.
    const auto from = reinterpret_cast<std::uintptr_t>(packed.data());
    ForEachPackedLine(packed, descriptions.addresses(), [&](std::string_view text, bool addresses) {
      const auto at = reinterpret_cast<std::uintptr_t>(text.data());
      if (at >= from && at + text.size() <= from + packed.size()) {
        lines.lines.push_back(EntryLines::Line{at - from, text.size(), addresses});
      } else {
        lines.Add(text, addresses);
      }
    });
    return Status::Ok();
  };
  return WriteReport(ctx, entries, kept, out, ticAreaDesc, expect, keptLines);
}

Status WriteReport(const RunContext& ctx, const EntryList& entries, const DescriptionSource& describe,
                   ReportFile& out, const AreaDescSource& ticAreaDesc, const DescriptionHint& expect,
                   const LineSource& lines) {
  PassState state;
  out.UseCharset(ctx.settings.reportCharset);
  const bool mapSoftChars = MapsSoftChars(ctx.settings);
  FILEROLL_TRY(WriteTemplate(ctx.TemplateFile(ctx.settings.headerTemplate, kHeaderFileName), HeaderMacros(), MacroValues{*ctx.env},
                             mapSoftChars, out));
  out.MarkHeaderEnd();
  if (ctx.settings.view == 0) {
    FILEROLL_TRY(WritePlainList(ctx.settings, entries, describe, state, out));
  } else {
    FILEROLL_TRY(WriteAreaPass(ctx, entries, LayoutFor(ctx.settings.view), describe, state, out, ticAreaDesc, expect,
                               lines));
  }
  out.MarkEndStart();
  FILEROLL_TRY(WriteTemplate(ctx.TemplateFile(ctx.settings.endTemplate, kEndFileName), EndMacros(),
                             MacroValues{*ctx.env, state.totalFiles, state.totalBytes}, mapSoftChars, out));
  return out.Finish();
}

}  // namespace fileroll
