#include "intake/tic_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "intake/hidden_areas.h"
#include "platform/file_lookup.h"
#include "platform/files.h"
#include "run/line_reader.h"
#include "run/text.h"

namespace fileroll {

namespace {

constexpr std::size_t kMaxArea = 80;
constexpr const char* kSeenListName = "fileroll.dup";
constexpr const char* kHiddenAreasName = "dontshow.fch";

// What one scan keeps across its TICs: each support file is read once.
struct Scan {
  const RunContext& ctx;
  SeenList& seen;
  EntryList& entries;
  std::string& error;
  FolderLookup files;
  HiddenAreas hidden;
};

// Ok to go on with the next TIC; otherwise the scan ends with that status.
ScanStatus ProcessTic(Scan& scan, const std::string& name) {
  const Settings& settings = scan.ctx.settings;
  const std::string TicName = Cut(name);
  const std::string BaseName = TicName.substr(0, TicName.size() - 4);  // IsTicName: size > 4

  if (settings.UseDupes) {
    if (!scan.seen.IsOpen()) {
      switch (scan.seen.Open(scan.ctx.SupportFile(kSeenListName))) {
        case SeenList::Status::Ok:
          break;
        case SeenList::Status::Locked:
          scan.error = scan.seen.error();
          return ScanStatus::SeenListLocked;
        case SeenList::Status::Failed:
          scan.error = scan.seen.error();
          return ScanStatus::SeenListFailed;
      }
    }
    if (scan.seen.Contains(BaseName)) return ScanStatus::Ok;
  }

  TicFields fields;
  if (auto reader = LineReader::Open(scan.ctx.paths.TicPath + name)) {
    std::string line;
    while (reader->Next(line)) ApplyTicLine(fields, line);
  }
  if (!fields.HaveArea || !fields.HaveFile) return ScanStatus::Ok;

  const std::optional<std::int64_t> length = scan.files.Length(fields.FileName);
  FileEntry entry;
  entry.Area = std::move(fields.Area);
  entry.FileName = std::move(fields.FileName);
  const bool FileMissing = !length;
  if (length) entry.Size = *length;
  if (FileMissing && !fields.HaveSize) return ScanStatus::Ok;
  if (FileMissing) {
    if (!settings.ShNotFound) return ScanStatus::Ok;
    const Number size = ParseNumber(fields.SizeText);
    if (!size.valid) return ScanStatus::Ok;
    entry.Size = size.value;
  }
  entry.TicName = TicName;
  // Held: not recorded, so the next run looks at it again.
  if (FileMissing && settings.HoldFiles) return ScanStatus::Ok;
  // Recorded before the hidden-area check: a hidden TIC is judged for good.
  if (settings.UseDupes) scan.seen.Record(BaseName);
  if (scan.hidden.Hides(entry.Area)) return ScanStatus::Ok;
  AddEntry(scan.entries, entry);
  return ScanStatus::Ok;
}

}  // namespace

bool IsTicName(std::string_view name) {
  if (name.size() <= 4) return false;
  if (name.find_first_of("\r\n\x1A") != std::string_view::npos) return false;
  return UpperCase(name.substr(name.size() - 4)) == ".TIC";
}

void ApplyTicLine(TicFields& fields, std::string_view line) {
  // Upper-casing changes no blank, so the words of the line are the words
  // of the upper-cased line; only the ones used are upper-cased.
  const std::string key = UpperCase(FirstWord(line.substr(0, 5)).text);
  if (key != "AREA" && key != "FILE" && key != "SIZE") return;
  std::string value = UpperCase(FirstWord(RestFrom(line, 6)).text);
  if (key == "AREA") {
    fields.Area = Cut(value, kMaxArea);
    fields.HaveArea = true;
  } else if (key == "FILE") {
    fields.FileName = std::move(value);
    fields.HaveFile = true;
  } else {
    fields.SizeText = std::move(value);
    fields.HaveSize = true;
  }
}

ScanStatus ScanTics(const RunContext& ctx, SeenList& seen, EntryList& entries,
                    std::string& error) {
  ResetEntryList(entries);
  std::vector<std::string> names = ListDirectory(ctx.paths.TicPath);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return !IsTicName(name); }),
              names.end());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });

  Scan scan{ctx, seen, entries, error, FolderLookup(ctx.paths.FilesPath),
            HiddenAreas(ctx.SupportFile(kHiddenAreasName))};
  for (const std::string& name : names) {
    const ScanStatus status = ProcessTic(scan, name);
    if (status != ScanStatus::Ok) return status;
  }
  return ScanStatus::Ok;
}

}  // namespace fileroll
