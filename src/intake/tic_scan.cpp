#include "intake/tic_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "intake/descriptions.h"
#include "intake/hidden_areas.h"
#include "intake/name_set.h"
#include "platform/file_lookup.h"
#include "platform/files.h"
#include "platform/folder.h"
#include "platform/packed_names.h"
#include "platform/line_reader.h"
#include "base/text.h"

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
  DescStore& descriptions;
  std::string& error;
  bool describe;  // the view shows descriptions
  DescriptionLines lines;
  Folder tics;
  FolderLookup files;
  HiddenAreas hidden;
};

std::string BaseNameOf(std::string_view listedName) {
  const std::string TicName = Cut(listedName);
  return TicName.substr(0, TicName.size() - 4);  // IsTicName: size > 4
}

// Reads the seen-list keeping only the lines that name a listed TIC: the
// base names are held just while it is read.
ScanStatus OpenSeenList(const RunContext& ctx, const PackedNames& names, SeenList& seen,
                        std::string& error) {
  NameSet baseNames;
  for (std::size_t i = 0; i < names.size(); ++i) baseNames.Append(BaseNameOf(names[i]));
  baseNames.Index();
  switch (seen.Open(ctx.SupportFile(kSeenListName), &baseNames)) {
    case SeenList::Status::Ok:
      return ScanStatus::Ok;
    case SeenList::Status::Locked:
      error = seen.error();
      return ScanStatus::SeenListLocked;
    case SeenList::Status::Failed:
      break;
  }
  error = seen.error();
  return ScanStatus::SeenListFailed;
}

// Ok to go on with the next TIC; otherwise the scan ends with that status.
ScanStatus ProcessTic(Scan& scan, const std::string& name) {
  const Settings& settings = scan.ctx.settings;
  const std::string TicName = Cut(name);
  const std::string BaseName = BaseNameOf(name);

  // Recorded earlier in this run, for a TIC of the same base name.
  if (settings.UseDupes && scan.seen.Contains(BaseName)) return ScanStatus::Ok;

  TicFields fields;
  scan.lines.Clear();
  if (auto file = scan.tics.Open(name)) {
    LineReader reader(std::move(*file));
    std::string_view line;
    while (reader.NextView(line)) {
      ApplyTicLine(fields, line);
      if (scan.describe) scan.lines.Take(line);
    }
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
  if (scan.describe) entry.DescRef = scan.descriptions.Keep(scan.lines.Packed());
  AddEntry(scan.entries, entry);
  return ScanStatus::Ok;
}

}  // namespace

bool IsTicName(std::string_view name) {
  if (name.size() <= 4) return false;
  // One pass over the name: find_first_of would search the three bytes
  // anew for each of its characters.
  const auto unkeepable = [](char c) { return c == '\r' || c == '\n' || c == '\x1A'; };
  if (std::any_of(name.begin(), name.end(), unkeepable)) return false;
  return UpperCase(name.substr(name.size() - 4)) == ".TIC";
}

void ApplyTicLine(TicFields& fields, std::string_view line) {
  // Upper-casing changes no blank, so the words of the line are the words
  // of the upper-cased line; only the ones used are upper-cased.
  // Most lines of a TIC (Path, Seenby, ...) are passed over at once.
  const char lead = KeyLetter(line);
  if (lead != 'A' && lead != 'F' && lead != 'S') return;
  const std::string_view window = line.substr(0, 5);
  const bool isArea = FirstWordIs(window, "AREA");
  const bool isFile = !isArea && FirstWordIs(window, "FILE");
  if (!isArea && !isFile && !FirstWordIs(window, "SIZE")) return;
  std::string value = UpperCase(FirstWord(RestFrom(line, 6)).text);
  if (isArea) {
    fields.Area = Cut(value, kMaxArea);
    fields.HaveArea = true;
  } else if (isFile) {
    fields.FileName = std::move(value);
    fields.HaveFile = true;
  } else {
    fields.SizeText = std::move(value);
    fields.HaveSize = true;
  }
}

ScanStatus ScanTics(const RunContext& ctx, SeenList& seen, EntryList& entries,
                    DescStore& descriptions, std::string& error) {
  ResetEntryList(entries);
  PackedNames names;
  {
    // Sorted as positions in the packed listing, not as strings.
    const PackedNames listed = ListDirectory(ctx.paths.TicPath);
    std::vector<std::uint32_t> tics;
    tics.reserve(listed.size());
    for (std::uint32_t i = 0; i < listed.size(); ++i) {
      if (IsTicName(listed[i])) tics.push_back(i);
    }
    SortByteWise(listed, tics);
    // Packed, the names of a million TICs take half the room through the scan.
    names = Picked(listed, tics);
  }

  // Opened before the first TIC is checked; it is not touched when there is
  // no TIC at all.
  if (ctx.settings.UseDupes && names.size() > 0) {
    const ScanStatus status = OpenSeenList(ctx, names, seen, error);
    if (status != ScanStatus::Ok) return status;
  }
  // The TICs not reported yet, looked up once: the ones reported before
  // would only be passed over again. Room for all of them, so that a large
  // first run does not grow the list by copying it (which briefly needs it
  // one and a half times).
  std::vector<std::uint32_t> fresh;
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    if (!ctx.settings.UseDupes || !seen.Contains(BaseNameOf(names[i]))) fresh.push_back(i);
  }
  entries.records().reserve(fresh.size());

  Scan scan{ctx,
            seen,
            entries,
            descriptions,
            error,
            ctx.settings.View != 0,
            DescriptionLines(ctx.settings.UseLDesc),
            Folder(ctx.paths.TicPath),
            FolderLookup(ctx.paths.FilesPath),
            HiddenAreas(ctx.SupportFile(kHiddenAreasName))};
  for (const std::uint32_t i : fresh) {
    const ScanStatus status = ProcessTic(scan, std::string(names[i]));
    if (status != ScanStatus::Ok) return status;
  }
  return ScanStatus::Ok;
}

}  // namespace fileroll
