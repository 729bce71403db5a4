#include "intake/tic_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "intake/descriptions.h"
#include "intake/hidden_areas.h"
#include "intake/name_set.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/file_lookup.h"
#include "platform/line_reader.h"
#include "platform/packed_names.h"

namespace fileroll {

namespace {

constexpr std::size_t kMaxArea = 80;

// What one scan keeps across its TICs: each support file is read once.
struct Scan {
  const RunContext& ctx;
  ScanFolders folders;
  SeenList& seen;
  EntryList& entries;
  DescStore& descriptions;
  bool describe;  // the view shows descriptions
  DescriptionLines lines;
  FolderLookup files;
  HiddenAreas hidden;
};

std::string BaseNameOf(std::string_view listedName) {
  const std::string TicName = Cut(listedName);
  return TicName.substr(0, TicName.size() - 4);  // IsTicName: size > 4
}

// Reads the TIC's AREA, FILE and SIZE lines and, when the view shows them,
// its description lines. A TIC that is gone or no regular file gives none.
Status ReadTic(Scan& scan, const std::string& name, TicFields& fields) {
  scan.lines.Clear();
  std::unique_ptr<SequentialFile> file;
  const Status opened = scan.folders.tics.Open(name, &file);
  if (opened.IsAbsent()) return Status::Ok();
  FILEROLL_TRY(opened);
  const bool longNames = scan.ctx.settings.LongNames;
  LineReader reader(*file);
  std::string_view line;
  while (reader.Next(line)) {
    ApplyTicLine(fields, line);
    if (longNames) ApplyCaseKeptLine(fields, line);
    if (scan.describe) scan.lines.Take(line);
  }
  return reader.status();
}

// The length of the announced file, or nothing when it is not there; and
// its name on disk when `onDisk` is given and it is there.
Status AnnouncedLength(Scan& scan, const std::string& fileName, std::optional<std::int64_t>* length,
                       std::string* onDisk = nullptr) {
  std::int64_t found = 0;
  const Status looked = scan.files.Length(fileName, &found, onDisk);
  if (looked.IsAbsent()) {
    length->reset();
    return Status::Ok();
  }
  FILEROLL_TRY(looked);
  *length = found;
  return Status::Ok();
}

// With LONGNAMES the TIC's own name is looked up first, then its FILE name;
// the name shown is the file's on disk, or the TIC's own when it is not
// there.
Status OwnNameLength(Scan& scan, const TicFields& fields, std::optional<std::int64_t>* length,
                     std::string* shown) {
  const std::string own(OwnFileName(fields));
  FILEROLL_TRY(AnnouncedLength(scan, own, length, shown));
  if (!*length) FILEROLL_TRY(AnnouncedLength(scan, fields.FileName, length, shown));
  if (!*length) *shown = own;
  return Status::Ok();
}

Status ProcessTic(Scan& scan, const std::string& name) {
  const Settings& settings = scan.ctx.settings;
  const std::string TicName = Cut(name);
  const std::string BaseName = BaseNameOf(name);

  // Recorded earlier in this run, for a TIC of the same base name.
  if (settings.UseDupes && scan.seen.Contains(BaseName)) return Status::Ok();

  TicFields fields;
  FILEROLL_TRY(ReadTic(scan, name, fields));
  if (!fields.HaveArea || !fields.HaveFile) return Status::Ok();

  std::optional<std::int64_t> length;
  FileEntry entry;
  if (settings.LongNames) {
    FILEROLL_TRY(OwnNameLength(scan, fields, &length, &entry.FileName));
  } else {
    FILEROLL_TRY(AnnouncedLength(scan, fields.FileName, &length));
    entry.FileName = std::move(fields.FileName);
  }
  entry.Area = std::move(fields.Area);
  const bool FileMissing = !length;
  if (length) entry.Size = *length;
  if (FileMissing && !fields.HaveSize) return Status::Ok();
  if (FileMissing) {
    if (!settings.ShNotFound) return Status::Ok();
    const Number size = ParseNumber(fields.SizeText);
    if (!size.valid) return Status::Ok();
    entry.Size = size.value;
  }
  entry.TicName = TicName;
  // Held: not recorded, so the next run looks at it again.
  if (FileMissing && settings.HoldFiles) return Status::Ok();
  // Recorded before the hidden-area check: a hidden TIC is judged for good.
  if (settings.UseDupes) scan.seen.Record(BaseName);
  bool hidden = false;
  FILEROLL_TRY(scan.hidden.Hides(entry.Area, &hidden));
  if (hidden) return Status::Ok();
  if (scan.describe) entry.DescRef = scan.descriptions.Keep(scan.lines.Packed());
  AddEntry(scan.entries, entry);
  return Status::Ok();
}

}  // namespace

bool IsTicName(std::string_view name) {
  if (name.size() <= 4) return false;
  // One pass over the name: find_first_of would search the three bytes
  // anew for each of its characters.
  const auto unkeepable = [](char c) { return c == '\r' || c == '\n' || c == kEndOfFileMark; };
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

void ApplyCaseKeptLine(TicFields& fields, std::string_view line) {
  // A line reads at most 255 characters, so every value stays within them.
  if (FirstWordIs(line, "LFILE")) {
    fields.Lfile = ValueAfterFirstWord(line);
  } else if (FirstWordIs(line, "FULLNAME")) {
    fields.Fullname = ValueAfterFirstWord(line);
  } else if (FirstWordIs(line.substr(0, 5), "FILE")) {
    fields.FileWhole = StrippedSpaces(RestFrom(line, 6));
  }
}

std::string_view OwnFileName(const TicFields& fields) {
  if (!fields.Lfile.empty()) return fields.Lfile;
  if (!fields.Fullname.empty()) return fields.Fullname;
  return fields.FileWhole;
}

Status ListTics(Folder& tics, PackedNames* names) {
  Listing listed;
  FILEROLL_TRY(tics.List(&listed));
  // Sorted as positions in the packed listing, not as strings.
  std::vector<std::uint32_t> positions;
  positions.reserve(listed.names.size());
  for (std::uint32_t i = 0; i < listed.names.size(); ++i) {
    if (IsTicName(listed.names[i])) positions.push_back(i);
  }
  SortByteWise(listed.names, positions);
  // Packed, the names of a million TICs take half the room through the scan.
  *names = Picked(listed.names, positions);
  return Status::Ok();
}

Status OpenSeenList(const RunContext& ctx, const PackedNames& tics, SeenList& seen,
                    const std::function<Status(LockedFile&)>& beforeRead) {
  NameSet baseNames;
  for (std::size_t i = 0; i < tics.size(); ++i) baseNames.Append(BaseNameOf(tics[i]));
  baseNames.Index();
  return seen.Open(*ctx.env, ctx.SupportFile(kSeenListFileName), &baseNames, beforeRead);
}

Status ScanTics(const RunContext& ctx, ScanFolders folders, const PackedNames& names, SeenList& seen,
                EntryList& entries, DescStore& descriptions) {
  ResetEntryList(entries);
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
            folders,
            seen,
            entries,
            descriptions,
            ctx.settings.View != 0,
            DescriptionLines(ctx.settings),
            FolderLookup(folders.files, ctx.paths.FilesPath),
            HiddenAreas(*ctx.env, ctx.SupportFile(kHiddenAreasFileName))};
  for (const std::uint32_t i : fresh) FILEROLL_TRY(ProcessTic(scan, std::string(names[i])));
  return Status::Ok();
}

}  // namespace fileroll
