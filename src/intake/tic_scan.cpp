#include "intake/tic_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/area_mask.h"
#include "config/tic_origin.h"
#include "intake/descriptions.h"
#include "intake/hidden_areas.h"
#include "intake/name_set.h"
#include "base/format.h"
#include "base/in_order.h"
#include "base/text.h"
#include "platform/file_lookup.h"
#include "platform/line_reader.h"
#include "platform/packed_names.h"

namespace fileroll {

namespace {

// More threads than this only wait for each other in the folder.
constexpr unsigned kMaxTicReaders = 8;
// TICs read as one piece of work: enough to make handing it over cheap,
// few enough to share a daily run's TICs among the threads.
constexpr std::size_t kTicsPerBatch = 64;
// The room a batch's records take at once: most TICs' fit in it, and a
// larger one grows the room as a string grows.
constexpr std::size_t kRecordRoomPerTic = 1024;

// What reading a TIC tells, before the seen-list, the hidden areas and the
// kept descriptions judge it.
struct TicRead {
  Status status;  // a TIC or announced file that is there but could not be read
  TicFields fields;
  // Where its packed record lies in its batch's records (see TicBatch).
  std::size_t recordAt = 0;
  std::size_t recordSize = 0;
  std::optional<std::int64_t> length;  // of the announced file; none when it is missing
  std::string shown;  // with longNames: the name on disk, or the TIC's own
};

// TICs read as one piece of work. Each one's packed record, which the report
// reads (see DescStore), is the description lines when the view shows them,
// behind the addresses when a report does; the records lie back to back, so
// that a TIC's takes no room of its own.
struct TicBatch {
  std::vector<TicRead> reads;
  std::string records;
  std::string_view RecordOf(const TicRead& read) const {
    return std::string_view(records).substr(read.recordAt, read.recordSize);
  }
};

// The keywords of the TIC lines read here (and those of descriptions.h).
constexpr std::string_view kAreaKey = "AREA";
constexpr std::string_view kFileKey = "FILE";
constexpr std::string_view kSizeKey = "SIZE";
constexpr std::string_view kLfileKey = "LFILE";
constexpr std::string_view kFullnameKey = "FULLNAME";

// The first two letters of the keys a scan reads, as KeyLetter and
// SecondKeyLetter give them of a line that holds one: a line that starts
// with none of them, as most of a TIC's lines do (Path, Seenby, Crc, ...),
// is passed over at one test.
class KeyStarts {
 public:
  KeyStarts(bool describe, bool longDesc, bool addresses, bool longNames) {
    for (const std::string_view key : {kAreaKey, kFileKey, kSizeKey}) Add(key);
    if (describe) Add(kDescKey);
    if (describe && longDesc) Add(kLongDescKey);
    for (const std::string_view key : {kOriginKey, kFromKey}) {
      if (addresses) Add(key);
    }
    for (const std::string_view key : {kLfileKey, kFullnameKey}) {
      if (longNames) Add(key);
    }
    // Their keywords stand after any number of blanks.
    anyBlanks_ = addresses || longNames;
  }
  bool MayHoldKey(std::string_view line) const {
    const std::size_t at = !line.empty() && line[0] == ' ' ? 1 : 0;
    if (line.size() < at + 2) return false;
    if (anyBlanks_ && at == 1 && line[1] == ' ') return true;
    return (seconds_[LetterOf(line[at])] >> LetterOf(line[at + 1]) & 1) != 0;
  }

 private:
  // A letter's place in the alphabet, either case; 26 for any other byte.
  static constexpr std::size_t kNoLetter = 26;
  static constexpr std::array<std::uint8_t, 256> kLetters = [] {
    std::array<std::uint8_t, 256> letters{};
    letters.fill(kNoLetter);
    for (std::uint8_t i = 0; i < 26; ++i) letters['A' + i] = letters['a' + i] = i;
    return letters;
  }();
  static std::size_t LetterOf(char c) { return kLetters[static_cast<unsigned char>(c)]; }
  void Add(std::string_view key) { seconds_[LetterOf(key[0])] |= std::uint32_t{1} << LetterOf(key[1]); }

  // For each first letter, its second ones; none after no letter.
  std::array<std::uint32_t, kNoLetter + 1> seconds_{};
  bool anyBlanks_ = false;
};

// What reading TICs needs. It only reads from the folders, so that several
// threads may read TICs at once.
struct TicReader {
  Folder& tics;
  FolderLookup& files;
  bool describe;   // the view shows descriptions
  bool addresses;  // a report shows the TIC's Origin and From
  const Settings& settings;
  // Each TIC's file is looked up right after its lines (one thread), not
  // after the lines of its whole batch.
  bool inTurn;
  KeyStarts keys;
};

// What one scan keeps across its TICs: each support file is read once.
struct Scan {
  const RunContext& ctx;
  SeenList& seen;
  EntryList& entries;
  DescStore& descriptions;
  bool keep;  // a record for each entry: descriptions or addresses are shown
  HiddenAreas hidden;
  ScanTally tally;
};

// The name cut as Cut cuts it, less ".tic" (IsTicName: it is longer than 4),
// as a view into `listedName`.
std::string_view BaseNameOf(std::string_view listedName) {
  return listedName.substr(0, std::min(listedName.size(), kMaxText) - 4);
}

// Takes a line of a TIC that may hold one of the keys the scan reads. Kept
// out of the loop over the lines, which then holds its place in registers.
void TakeKeyLine(const TicReader& reader, std::string_view line, DescriptionLines& lines, TicRead& read) {
  const bool hadFile = read.fields.haveFile;
  ApplyTicLine(read.fields, line);
  // The rest of the TIC is read while the memory looks the file up.
  if (reader.inTurn && !hadFile && read.fields.haveFile) reader.files.Expect(read.fields.fileName);
  if (reader.settings.longNames) ApplyCaseKeptLine(read.fields, line);
  if (reader.describe) lines.Take(line);
  if (reader.addresses) TakeAddressLine(read.fields.addresses, line);
}

// Reads the TIC's AREA, FILE and SIZE lines and, when the reports show them,
// its description lines and addresses, its record put after the batch's
// others. `lines` are the batch's, their room used again from TIC to TIC. A
// TIC that is gone or no regular file gives none.
Status ReadTicLines(const TicReader& reader, const std::string& name, DescriptionLines& lines, TicBatch& batch,
                    TicRead& read) {
  std::unique_ptr<SequentialFile> file;
  const Status opened = reader.tics.Open(name, &file);
  if (opened.IsAbsent()) return Status::Ok();
  FILEROLL_TRY(opened);
  lines.Clear();
  LineReader lineReader(*file);
  lineReader.ForEach([&](std::string_view line) {
    if (reader.keys.MayHoldKey(line)) TakeKeyLine(reader, line, lines, read);
  });
  FILEROLL_TRY(lineReader.status());
  read.recordAt = batch.records.size();
  if (reader.addresses) PackAddresses(read.fields.addresses, batch.records);
  batch.records += lines.Packed();
  read.recordSize = batch.records.size() - read.recordAt;
  return Status::Ok();
}

// The length of the announced file, or nothing when it is not there; and
// its name on disk when `onDisk` is given and it is there.
Status AnnouncedLength(const TicReader& reader, const std::string& fileName, std::optional<std::int64_t>* length,
                       std::string* onDisk = nullptr) {
  std::int64_t found = 0;
  const Status looked = reader.files.Length(fileName, &found, onDisk);
  if (looked.IsAbsent()) {
    length->reset();
    return Status::Ok();
  }
  FILEROLL_TRY(looked);
  *length = found;
  return Status::Ok();
}

// With longNames the TIC's own name is looked up first, then its FILE name;
// the name shown is the file's on disk, or the TIC's own when it is not
// there.
Status OwnNameLength(const TicReader& reader, const TicFields& fields, std::optional<std::int64_t>* length,
                     std::string* shown) {
  const std::string own(OwnFileName(fields));
  FILEROLL_TRY(AnnouncedLength(reader, own, length, shown));
  if (!*length) FILEROLL_TRY(AnnouncedLength(reader, fields.fileName, length, shown));
  if (!*length) *shown = own;
  return Status::Ok();
}

// Whether the TIC read names an area and a file: only then is the file
// looked up.
bool AnnouncesFile(const TicRead& read) {
  return read.status.ok() && read.fields.haveArea && read.fields.haveFile;
}

// The name the TIC's file is looked up by first.
std::string_view FirstLookedUp(const TicReader& reader, const TicFields& fields) {
  return reader.settings.longNames ? OwnFileName(fields) : std::string_view(fields.fileName);
}

// The length of the file a TIC read names (see AnnouncesFile).
void MeasureTic(const TicReader& reader, TicRead& read) {
  read.status = reader.settings.longNames ? OwnNameLength(reader, read.fields, &read.length, &read.shown)
                                          : AnnouncedLength(reader, read.fields.fileName, &read.length);
}

// The lengths of the files that TICs read one after the other name. The
// look-up of a file in a large folder waits for two reads of memory at
// random (its slot, then the name there); both are asked for while the
// files before it are measured.
void MeasureBatch(const TicReader& reader, std::vector<TicRead>& reads) {
  const auto named = [&](std::size_t i) { return i < reads.size() && AnnouncesFile(reads[i]); };
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (named(i + 2)) reader.files.Expect(FirstLookedUp(reader, reads[i + 2].fields));
    if (named(i + 1)) reader.files.ExpectListed(FirstLookedUp(reader, reads[i + 1].fields));
    if (named(i)) MeasureTic(reader, reads[i]);
  }
}

// The TIC's lines and, when it names an area and a file, that file's length.
void ReadTic(const TicReader& reader, const std::string& name, DescriptionLines& lines, TicBatch& batch,
             TicRead& read) {
  read.status = ReadTicLines(reader, name, lines, batch, read);
  if (AnnouncesFile(read)) MeasureTic(reader, read);
}

// The TIC's base name, hashed `hash`, looked up in the seen-list once: seen
// when recorded earlier in this run, for a TIC of the same base name.
SeenList::Lookup LookUp(const Scan& scan, std::string_view baseName, std::uint64_t hash) {
  return scan.ctx.settings.useSeenList ? scan.seen.Look(baseName, hash) : SeenList::Lookup();
}

// Judges a TIC as read, in the listing's order. `lookup` is its base name's
// (LookUp), made after the TICs before it were judged. The entry is made in
// its place in the list only once the TIC is admitted, its texts moved
// there once.
Status ProcessTic(Scan& scan, std::string_view name, const SeenList::Lookup& lookup, TicRead& read,
                  const TicBatch& batch) {
  const Settings& settings = scan.ctx.settings;
  if (lookup.seen) return Status::Ok();

  FILEROLL_TRY(read.status);
  TicFields& fields = read.fields;
  if (!fields.haveArea || !fields.haveFile) return Status::Ok();

  const std::optional<std::int64_t>& length = read.length;
  std::int64_t size = length.value_or(0);
  // Not recorded, so the next run looks at it again.
  const auto waiting = [&scan] {
    ++scan.tally.waiting;
    return Status::Ok();
  };
  if (!length) {
    if (!fields.haveSize || !settings.showMissing) return waiting();
    const Number given = ParseNumber(fields.sizeText);
    if (!given.valid) return waiting();
    size = given.value;
    if (settings.holdMissing) return waiting();
  }
  // Recorded before the hidden-area check: a hidden TIC is judged for good.
  if (settings.useSeenList) scan.seen.Record(BaseNameOf(name), lookup);
  bool hidden = false;
  FILEROLL_TRY(scan.hidden.Hides(fields.area, &hidden));
  if (hidden) {
    ++scan.tally.hidden;
    return Status::Ok();
  }
  FileEntry& entry = scan.entries.records().emplace_back();
  entry.ticName = Cut(name);
  entry.fileName = settings.longNames ? std::move(read.shown) : std::move(fields.fileName);
  entry.area = std::move(fields.area);
  entry.size = size;
  if (scan.keep) entry.descRef = scan.descriptions.Keep(batch.RecordOf(read));
  return Status::Ok();
}

// One thread: each TIC read and judged in turn, and a TIC of a base name
// recorded before not even opened.
Status ScanInTurn(Scan& scan, const TicReader& reader, const PackedNames& tics) {
  DescriptionLines lines(reader.settings);
  TicBatch batch;
  batch.reads.resize(1);
  TicRead& read = batch.reads[0];
  for (std::size_t i = 0; i < tics.size(); ++i) {
    const std::string name(tics[i]);
    const std::string_view baseName = BaseNameOf(name);
    const SeenList::Lookup lookup = LookUp(scan, baseName, NameHash(baseName));
    if (lookup.seen) continue;
    read = TicRead();
    batch.records.clear();
    ReadTic(reader, name, lines, batch, read);
    FILEROLL_TRY(ProcessTic(scan, name, lookup, read, batch));
  }
  return Status::Ok();
}

// Judges the batch of TICs from `first` on in order. Their base names are
// hashed a few TICs ahead, and the seen-list asked to have their slots at
// hand: the table of a first run's hundred thousand names is larger than
// the cache.
Status JudgeBatch(Scan& scan, const PackedNames& tics, std::size_t first, TicBatch& batch) {
  constexpr std::size_t kAhead = 4;
  const std::size_t count = batch.reads.size();
  const bool useSeenList = scan.ctx.settings.useSeenList;
  std::array<std::uint64_t, kTicsPerBatch> hashes{};
  const auto expect = [&](std::size_t j) {
    if (!useSeenList || j >= count) return;
    hashes[j] = NameHash(BaseNameOf(tics[first + j]));
    scan.seen.Expect(hashes[j]);
  };
  for (std::size_t j = 0; j < kAhead; ++j) expect(j);
  for (std::size_t j = 0; j < count; ++j) {
    expect(j + kAhead);
    const std::string_view name = tics[first + j];
    FILEROLL_TRY(ProcessTic(scan, name, LookUp(scan, BaseNameOf(name), hashes[j]), batch.reads[j], batch));
  }
  return Status::Ok();
}

// Several threads read batches of TICs; this one judges them in order. A
// TIC that one thread would pass over unopened is read and then passed
// over, its failure to read with it.
Status ScanOnThreads(Scan& scan, const TicReader& reader, const PackedNames& tics) {
  const std::size_t batches = (tics.size() + kTicsPerBatch - 1) / kTicsPerBatch;
  const auto first = [&](std::size_t batch) { return batch * kTicsPerBatch; };
  const auto end = [&](std::size_t batch) { return std::min(tics.size(), first(batch) + kTicsPerBatch); };
  return InOrder<TicBatch>(
      batches, scan.ctx.readers,
      [&](std::size_t k, TicBatch& batch) {
        DescriptionLines lines(reader.settings);
        batch.reads.resize(end(k) - first(k));
        if (reader.describe || reader.addresses) batch.records.reserve(batch.reads.size() * kRecordRoomPerTic);
        for (std::size_t j = first(k); j < end(k); ++j) {
          TicRead& read = batch.reads[j - first(k)];
          read.status = ReadTicLines(reader, std::string(tics[j]), lines, batch, read);
        }
        MeasureBatch(reader, batch.reads);
      },
      [&](std::size_t k, TicBatch& batch) { return JudgeBatch(scan, tics, first(k), batch); });
}

// The positions of the listed TICs that the seen-list does not hold, in
// the listing's order. Its lines marked each listed name they hold
// (OpenSeenList gave the base names in the listing's order), so a hub's
// hundred thousand names are not looked up again.
std::vector<std::uint32_t> FreshTics(const RunContext& ctx, const PackedNames& names, const SeenList& seen) {
  std::vector<std::uint32_t> fresh;
  const auto count = static_cast<std::uint32_t>(names.size());
  const bool useSeenList = ctx.settings.useSeenList;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!useSeenList || !seen.HeldAt(i)) fresh.push_back(i);
  }
  return fresh;
}

}  // namespace

bool IsTicName(std::string_view name) {
  if (name.size() <= 4) return false;
  // One pass over the name: find_first_of would search the three bytes
  // anew for each of its characters.
  const auto unkeepable = [](char c) { return c == '\r' || c == '\n' || c == kEndOfFileMark; };
  if (std::any_of(name.begin(), name.end(), unkeepable)) return false;
  // The four bytes told in place: a hundred thousand names are listed.
  const std::string_view end = name.substr(name.size() - 4);
  const auto is = [](char c, char upper) { return c == upper || c == static_cast<char>(upper + 0x20); };
  return end[0] == '.' && is(end[1], 'T') && is(end[2], 'I') && is(end[3], 'C');
}

void ApplyTicKeyLine(TicFields& fields, std::string_view line, char lead) {
  // Upper-casing changes no blank, so the words of the line are the words
  // of the upper-cased line; only the ones used are upper-cased.
  // The first word starts with the key letter, so only one keyword can be
  // it.
  const std::string_view keyword = lead == 'A' ? kAreaKey : lead == 'F' ? kFileKey : kSizeKey;
  if (!FirstWordIs(line.substr(0, 5), keyword)) return;
  // The value is upper-cased straight into its field: no string is made
  // for the word on the way.
  const std::string_view value = FirstWordView(RestAt(line, 5));
  if (lead == 'A') {
    AssignUpperCase(fields.area, value.substr(0, kMaxAreaTag));
    fields.haveArea = true;
  } else if (lead == 'F') {
    AssignUpperCase(fields.fileName, value);
    fields.haveFile = true;
  } else {
    AssignUpperCase(fields.sizeText, value);
    fields.haveSize = true;
  }
}

void ApplyCaseKeptLine(TicFields& fields, std::string_view line) {
  // A line reads at most 255 characters, so every value stays within them.
  if (FirstWordIs(line, kLfileKey)) {
    fields.lfile = ValueAfterFirstWord(line);
  } else if (FirstWordIs(line, kFullnameKey)) {
    fields.fullname = ValueAfterFirstWord(line);
  } else if (FirstWordIs(line.substr(0, 5), kFileKey)) {
    fields.fileWhole = StrippedSpaces(RestAt(line, 5));
  }
}

std::string_view OwnFileName(const TicFields& fields) {
  if (!fields.lfile.empty()) return fields.lfile;
  if (!fields.fullname.empty()) return fields.fullname;
  return fields.fileWhole;
}

Status ListTics(Folder& tics, PackedNames* names) {
  Listing listed;
  FILEROLL_TRY(tics.List(&listed));
  // A folder of TICs alone, as most are, is taken as listed, without a
  // list of where its TICs are.
  const auto count = static_cast<std::uint32_t>(listed.names.size());
  std::uint32_t first = 0;  // the first name that is not a TIC's
  while (first < count && IsTicName(listed.names[first])) ++first;
  if (first == count) {
    *names = std::move(listed.names);
    return Status::Ok();
  }
  std::vector<std::uint32_t> positions;
  positions.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i < first || IsTicName(listed.names[i])) positions.push_back(i);
  }
  // Packed, the names of a million TICs take half the room through the scan.
  *names = Picked(listed.names, positions);
  return Status::Ok();
}

Status OpenSeenList(const RunContext& ctx, const PackedNames& tics, SeenList& seen,
                    const std::function<Status(LockedFile&)>& beforeRead) {
  // In the listing's order, for FreshTics to ask HeldAt of each; with
  // room for them all (two bytes of length each), as they are many.
  const auto baseNames = [&tics](NameSet& names) {
    // A base name is part of its TIC's name.
    names.AppendEach(tics.size(), tics.bytes().size(), [&tics](std::size_t i) { return BaseNameOf(tics[i]); });
  };
  return seen.Open(*ctx.env, ctx.SupportFile(kSeenListFileName), baseNames, ctx.readers, beforeRead);
}

unsigned TicReaders(unsigned cores) { return std::clamp(cores, 1u, kMaxTicReaders); }

Status ScanTics(const RunContext& ctx, ScanFolders folders, const PackedNames& names, SeenList& seen,
                EntryList& entries, DescStore& descriptions, ScanTally* tally) {
  ResetEntryList(entries);
  // The TICs not reported yet, looked up once: the ones reported before
  // would only be passed over again. Room for all of them, so that a large
  // first run does not grow the list by copying it (which briefly needs it
  // one and a half times).
  std::vector<std::uint32_t> fresh = FreshTics(ctx, names, seen);
  // Only these are sorted: a hub's backlog of TICs reported long ago is
  // never put in order.
  SortByteWise(names, fresh);
  entries.records().reserve(fresh.size());
  if (ctx.settings.useSeenList) seen.ReserveRecords(fresh.size());
  descriptions.Plan(fresh.size());

  // Kept once for every report that shows them, whatever its view.
  bool describe = ctx.settings.view != 0;
  for (const GroupSettings& group : ctx.settings.groups) describe = describe || group.view.value_or(ctx.settings.view) != 0;
  const bool addresses = AnyReportShowsTicOrigin(ctx.settings);
  if (addresses) descriptions.KeepAddresses();
  Scan scan{ctx, seen, entries, descriptions, describe || addresses,
            HiddenAreas(*ctx.env, ctx.SupportFile(kHiddenAreasFileName)), ScanTally()};
  const TicReader reader{folders.tics,
                         folders.files,
                         describe,
                         addresses,
                         ctx.settings,
                         ctx.readers <= 1,
                         KeyStarts(describe, ctx.settings.useLongDesc, addresses, ctx.settings.longNames)};
  // The fresh names in the order they are read, back to back: picked at
  // random from the listing they would each cost the scan a wait for the
  // memory.
  const PackedNames ordered = Picked(names, fresh);
  const Status scanned = ctx.readers > 1 ? ScanOnThreads(scan, reader, ordered) : ScanInTurn(scan, reader, ordered);
  if (tally != nullptr) *tally = scan.tally;
  return scanned;
}

}  // namespace fileroll
