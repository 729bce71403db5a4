#include "run/run.h"

#include <new>
#include <string>

#include "intake/seen_list.h"
#include "intake/tic_scan.h"
#include "lists/ordering.h"
#include "platform/files.h"
#include "platform/program_path.h"
#include "report/write_report.h"
#include "run/usage.h"

namespace fileroll {

namespace {

// The program's fault report when memory runs out, in CP866.
void ReportNoMemory(std::ostream& console, const char* place) {
  console << "\x8E\xE8\xA8\xA1\xAA\xA0 \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD\xA8\xEF "
             "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB: 203h\r\n"
          << "\x8C\xA5\xE1\xE2\xAE \xAE\xE8\xA8\xA1\xAA\xA8: " << place << "\r\n";
  console.flush();
}

int Fail(std::ostream& errors, const std::string& message) {
  errors << "fileroll: " << message << "\n";
  errors.flush();
  return kExitFailed;
}

}  // namespace

int Run(int argc, const char* const* argv, const Platform& platform, std::ostream& console,
        std::ostream& errors) {
  if (argc != 4) {
    console << UsageScreen();
    console.flush();
    return kExitOk;
  }
  const char* place = "settings";
  std::string outPutName;
  try {
    RunContext ctx;
    ctx.platform = platform;
    LoadSettings(ctx.settings, kSettingsFileName, console);
    console.flush();
    ctx.paths = DerivePaths(argv[1], argv[2], argv[3], ProgramDir(argv[0]));
    outPutName = ctx.paths.OutPutName;
    LoadBorders(ctx.Border, ctx.SupportFile("borders.tpl"));

    place = "TIC scan";
    SeenList seen;
    EntryList entries;
    DescStore descriptions(FolderOf(outPutName));
    std::string error;
    switch (ScanTics(ctx, seen, entries, descriptions, error)) {
      case ScanStatus::Ok:
        break;
      case ScanStatus::SeenListLocked:
        // Another run is at work; its report must survive until it is posted.
        return Fail(errors, error);
      case ScanStatus::SeenListFailed:
        RemoveFile(outPutName);
        return Fail(errors, error);
    }

    seen.EndLookups();
    if (FileCount(entries) == 0) {
      RemoveFile(outPutName);
    } else {
      place = "ordering";
      OrderEntries(entries, ctx.settings.SortByName);
      place = "report";
      if (!WriteReport(ctx, entries, descriptions, error)) {
        RemoveFile(outPutName);
        return Fail(errors, error);
      }
    }

    // Recorded only now, so a TIC is never marked seen without a report.
    place = "seen-list";
    if (!seen.Commit()) {
      RemoveFile(outPutName);
      return Fail(errors, seen.error());
    }
    return kExitOk;
  } catch (const std::bad_alloc&) {
    if (!outPutName.empty()) RemoveFile(outPutName);
    ReportNoMemory(console, place);
    return kExitNoMemory;
  }
}

}  // namespace fileroll
