#include "report/area_pass.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/charset.h"
#include "base/format.h"
#include "base/in_order.h"
#include "base/prefetch.h"
#include "base/text.h"
#include "report/area_desc.h"
#include "report/pieces.h"
#include "report/wrapping.h"

namespace fileroll {

void EntryLines::Add(std::string_view text, bool addresses) {
  const std::size_t at = bytes.size();
  bytes += text;
  BlankControlBytes(bytes.data() + at, text.size());
  lines.push_back(Line{at, text.size(), addresses});
}

void EntryLines::Assign(const DescList& list) {
  Clear();
  for (const DescLine& line : list.records()) Add(line.text, line.addresses);
}

namespace {

// `text` is a line of the entry's, its control bytes blanked (which leaves
// its set as it was).
void StartDescription(const RunContext& ctx, PassState& s, std::string_view text) {
  s.descRemainder = text;
  s.descPiece = text;
  s.descOf = TicTextCharset(text, ctx.settings.reportCharset);
}

// The description of the area whose entries start at position `first`: its
// line in areadesc.fch; else, with ticAreaDesc, the Areadesc of the first of
// its TICs in report order that has one; else "Description Not Available".
// The TICs are asked only when the heading shows the description.
Status DescribeArea(const RunContext& ctx, const AreaDescriptions& areaDescriptions,
                    const AreaDescSource& ticAreaDesc, const EntryList& entries, std::int64_t first,
                    PassState& s) {
  const std::string& area = EntryAt(entries, first).area;  // as the TICs give it
  s.areaDescOf = Charset::kCp866;
  if (const std::string* line = areaDescriptions.Find(area)) {
    s.areaDesc = *line;
    return Status::Ok();
  }
  s.areaDesc = kNoDescription;
  const Settings& settings = ctx.settings;
  if (!settings.ticAreaDesc || !settings.showAreaDesc || !ticAreaDesc) return Status::Ok();
  // The ordering has put the area's entries in one run.
  std::string own;
  for (std::int64_t k = first; k < FileCount(entries) && EntryAt(entries, k).area == area; ++k) {
    FILEROLL_TRY(ticAreaDesc(EntryAt(entries, k), &own));
    if (own.empty()) continue;
    BlankControlBytes(own);
    s.areaDescOf = TicTextCharset(own, settings.reportCharset);
    if (MapsSoftChars(settings)) MapSoftChars(own);
    s.areaDesc = std::move(own);
    break;
  }
  return Status::Ok();
}

// With longNames a name wider than the name field is written on lines of
// its own, the layout's room on each, before the file line.
void WriteNameLines(const Page& page, const Layout& layout, PassState& s) {
  std::string_view rest = s.entry.fileName;
  s.firstNamePiece = true;
  while (!rest.empty()) {
    const std::size_t piece = BytesOfCharacters(rest, layout.nameRoom, s.nameOf);
    s.namePiece = rest.substr(0, piece);
    layout.nameLine(page);
    rest.remove_prefix(piece);
    s.firstNamePiece = false;
  }
}

// What every entry of one pass is written with. With `marks` the report
// keeps what a post split into messages needs at each break; `quiet` is
// `ctx` without the areas' totals.
struct PassInputs {
  const RunContext& ctx;
  const EntryList& entries;
  const Layout& layout;
  const DescriptionSource& describe;
  const AreaDescriptions& areaDescriptions;
  const AreaDescSource& ticAreaDesc;
  const DescriptionHint& expect;
  const LineSource& lines;
  bool marks;
  const RunContext& quiet;
};

// What `hooks` write from the pass `s`, on their own.
std::string Written(const RunContext& ctx, const PassState& s, std::initializer_list<Hook> hooks) {
  ReportFile out(ctx.settings.reportCharset, false);
  const Page page{ctx, s, out};
  for (const Hook hook : hooks) {
    if (hook != nullptr) hook(page);
  }
  return std::string(out.Made());
}

// The heading of the area `s` is in, as a report's first area has it;
// marked as continued when `continued`.
std::string FirstHeading(const PassInputs& in, const PassState& s, bool continued) {
  PassState first = s;
  first.notFirst = false;
  first.continued = continued && in.ctx.settings.showAreaDesc;
  if (continued && !in.ctx.settings.showAreaDesc) first.entry.area += kContinued;
  return Written(in.ctx, first, {in.layout.firstAreaOpen, in.layout.areaOpen});
}

// What a message needs at a break within the area `s` is in: the box
// closed without the totals, which are not complete there, and the
// heading again, marked as continued.
void FrameArea(const PassInputs& in, PassState& s) {
  s.partClose = Written(in.quiet, s, {in.layout.partEnd});
  s.partOpen = FirstHeading(in, s, true);
}

// What reaching an entry of `area` changes before anything is written:
// sameArea false means the entry opens an area.
void EnterEntry(const std::string& area, PassState& s) {
  if (s.sameArea && s.prevArea != area) s.sameArea = false;
  s.prevArea = area;
}

void CountEntry(std::int64_t size, PassState& s) {
  ++s.areaFiles;
  s.areaBytes += size;
  ++s.totalFiles;
  s.totalBytes += size;
}

// The entries stand in memory in the order they were taken in, and their
// lines too: four entries ahead the entry is asked for, two ahead (its
// record there by then) its lines, so that neither is waited for.
void Expect(const PassInputs& in, std::int64_t i, std::int64_t end) {
  if (i + 4 < end) {
    // A record spans two cache lines or three.
    const FileEntry& entry = EntryAt(in.entries, i + 4);
    Prefetch(&entry);
    Prefetch(&entry.area);
    Prefetch(&entry.descRef);
  }
  if (i + 2 < end) in.expect(EntryAt(in.entries, i + 2));
}

// The description lines of `entry`, from the pass's LineSource or else its
// DescriptionSource.
Status Describe(const PassInputs& in, const FileEntry& entry, EntryLines& lines) {
  if (in.lines) return in.lines(entry, lines);
  FILEROLL_TRY(in.describe(entry, lines.whole));
  lines.Assign(lines.whole);
  return Status::Ok();
}

// Writes the entries at positions from `first` up to `end`, the pass
// standing where the entry before `first` left it.
// The description of the pass's entry is split in views into `descriptions`,
// which holds its lines from one call to the next.
Status WritePositions(const PassInputs& in, std::int64_t first, std::int64_t end, PassState& s,
                      EntryLines& descriptions, ReportFile& out) {
  const Settings& settings = in.ctx.settings;
  const Layout& layout = in.layout;
  const Page page{in.ctx, s, out};
  const std::int64_t count = FileCount(in.entries);
  for (std::int64_t i = first; i < end; ++i) {
    s.descWidth = layout.descWidth;
    s.descTurn = 0;
    s.entry = EntryAt(in.entries, i);
    if (in.expect) Expect(in, i, end);

    EnterEntry(s.entry.area, s);
    // Shown without control bytes; the list keeps them, to find the file
    // and tell the areas apart.
    BlankControlBytes(s.entry.area);
    BlankControlBytes(s.entry.fileName);
    if (s.notFirst && !s.sameArea) {
      // An area's heading stays with its first entry; a message that ends
      // before them closes the area before as the report's end would.
      out.MarkBreak(in.marks ? Written(in.ctx, s, {layout.partEnd}) : std::string());
      layout.areaClose(page);
    } else if (!s.sameArea) {
      layout.firstAreaOpen(page);
    } else {
      if (in.marks && s.partOpen.empty()) FrameArea(in, s);
      out.MarkBreak(s.partClose);
      out.OpenLastBreak(s.partOpen, false);
    }
    if (!s.sameArea) {
      FILEROLL_TRY(DescribeArea(in.ctx, in.areaDescriptions, in.ticAreaDesc, in.entries, i, s));
      layout.areaOpen(page);
      s.areaFiles = 0;
      s.areaBytes = 0;
      s.partClose.clear();
      s.partOpen.clear();
      // A message that begins with the area has its heading as a first one.
      if (in.marks && s.notFirst) out.OpenLastBreak(FirstHeading(in, s, false), true);
    }
    s.sameArea = true;
    s.notFirst = true;

    FILEROLL_TRY(Describe(in, s.entry, descriptions));
    StartDescription(in.ctx, s, descriptions.Text(0));
    if (!settings.cutDesc) SplitDescription(s, layout.descWidth);

    s.nameOf = TicTextCharset(s.entry.fileName, settings.reportCharset);
    s.nameApart = settings.longNames && CharacterCount(s.entry.fileName, s.nameOf) > kNameField;
    if (s.nameApart) WriteNameLines(page, layout, s);
    layout.fileLine(page);
    ++s.descTurn;
    CountEntry(s.entry.size, s);

    WriteContinuations(page, s, layout.continuationLine);
    for (std::size_t k = 1; k < descriptions.lines.size(); ++k) {
      const EntryLines::Line& line = descriptions.lines[k];
      if (line.addresses && !settings.showTicOrigin) continue;
      StartDescription(in.ctx, s, descriptions.Text(k));
      if (line.addresses) {
        WriteWholeLine(page, s, layout.continuationLine);
      } else {
        WriteContinuations(page, s, layout.continuationLine);
      }
    }

    if (i + 1 == count) layout.reportClose(page);
  }
  return Status::Ok();
}

// Entries written as one piece by one thread: enough to make handing it
// over cheap, few enough that the pieces waiting to be put in place take
// little memory.
constexpr std::int64_t kEntriesPerPiece = 128;
// The room a piece is given at once: more than its entries take unless
// their descriptions are long, so that it is seldom moved as it grows.
constexpr std::size_t kPieceRoom = 128 * 1024;
// Fewer entries are written sooner on one thread, into the report's own
// buffer, than cut into pieces: a daily run's two thousand take about a
// millisecond, less than starting the threads and faulting in the pieces'
// fresh room costs.
constexpr std::int64_t kLeastEntriesOnThreads = 4096;

// Where a piece starts: the pass before the entry ahead of it, and the
// position of the first entry of the area the pass is in there.
struct PieceStart {
  PassState state;
  std::int64_t areaFirst = 0;
};

// A piece as one thread wrote it, and the pass as it left its last entry,
// whose description lines are in `lines`.
struct Piece {
  Status status;
  std::unique_ptr<ReportFile> made;
  PassState state;
  EntryLines lines;
};

// What a stretch of entries, from `first` up to `end`, does to the counters
// and the area of the pass, worked out on its own: an entry opens an area
// when it is the first or its area is not the one of the entry before it.
struct Stretch {
  std::int64_t last = 0;  // its last entry
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::optional<std::int64_t> opened;  // the last entry in it that opens an area
  std::int64_t filesSince = 0;  // from `opened` on
  std::int64_t bytesSince = 0;
};

Stretch StretchOf(const EntryList& entries, std::int64_t first, std::int64_t end, const PassState& s) {
  Stretch stretch;
  stretch.last = end - 1;
  const std::string* area = first > 0 ? &EntryAt(entries, first - 1).area : s.sameArea ? &s.prevArea : nullptr;
  for (std::int64_t i = first; i < end; ++i) {
    const FileEntry& entry = EntryAt(entries, i);
    if (area == nullptr || *area != entry.area) {
      stretch.opened = i;
      stretch.filesSince = 0;
      stretch.bytesSince = 0;
    }
    area = &entry.area;
    ++stretch.files;
    stretch.bytes += entry.size;
    ++stretch.filesSince;
    stretch.bytesSince += entry.size;
  }
  return stretch;
}

// Moves `at` past a stretch, as writing its entries would.
void Pass(const EntryList& entries, const Stretch& stretch, PieceStart& at) {
  PassState& s = at.state;
  s.totalFiles += stretch.files;
  s.totalBytes += stretch.bytes;
  if (stretch.opened) {
    at.areaFirst = *stretch.opened;
    s.areaFiles = stretch.filesSince;
    s.areaBytes = stretch.bytesSince;
  } else {
    s.areaFiles += stretch.files;
    s.areaBytes += stretch.bytes;
  }
  s.prevArea = EntryAt(entries, stretch.last).area;
  s.sameArea = true;
  s.notFirst = true;
}

// Where each piece starts, pieces of kEntriesPerPiece entries from the
// first (the area and the counters are all that lasts from one entry to
// the next). Each full piece is summed up on whichever thread is free, all
// but its last entry and then that entry, the one ahead of the next piece;
// the sums are put together in order.
std::vector<PieceStart> PieceStarts(const EntryList& entries, std::size_t pieces, const PassState& s,
                                    unsigned threads) {
  std::vector<PieceStart> starts(pieces);
  starts[0].state = s;
  PieceStart walked{s};
  struct Halves {
    Stretch head, ahead;
  };
  (void)InOrder<Halves>(
      pieces - 1, threads,
      [&](std::size_t k, Halves& halves) {
        const std::int64_t first = static_cast<std::int64_t>(k) * kEntriesPerPiece;
        const std::int64_t ahead = first + kEntriesPerPiece - 1;
        halves.head = StretchOf(entries, first, ahead, s);
        halves.ahead = StretchOf(entries, ahead, ahead + 1, s);
      },
      [&](std::size_t k, Halves& halves) {
        Pass(entries, halves.head, walked);
        starts[k + 1] = walked;
        Pass(entries, halves.ahead, walked);
        return Status::Ok();
      });
  return starts;
}

// Makes piece k. The entry ahead of it is written once more, to nowhere,
// from the pass as it stood before that entry (its area described again
// unless the entry opens it): the pass then stands exactly where one thread
// would have it, description lines and all.
void MakePiece(const PassInputs& in, const PieceStart& start, std::int64_t first, std::int64_t end,
               const ReportFile& out, Piece& piece) {
  piece.state = start.state;
  const Charset charset = in.ctx.settings.reportCharset;
  if (first > 0) {
    PassState& s = piece.state;
    s.entry = EntryAt(in.entries, first - 1);
    if (s.sameArea && s.prevArea == s.entry.area) {
      piece.status = DescribeArea(in.ctx, in.areaDescriptions, in.ticAreaDesc, in.entries, start.areaFirst, s);
    }
    ReportFile nowhere(charset, false);
    if (piece.status.ok()) piece.status = WritePositions(in, first - 1, first, s, piece.lines, nowhere);
  }
  piece.made = std::make_unique<ReportFile>(charset, out.copy().has_value());
  piece.made->Reserve(kPieceRoom);
  if (piece.status.ok()) piece.status = WritePositions(in, first, end, piece.state, piece.lines, *piece.made);
}

// With several threads the entries are cut into pieces, made on whichever
// thread is free and put into the report in order. The first failure in
// report order is the one returned.
Status WritePieces(const PassInputs& in, PassState& s, ReportFile& out) {
  const std::int64_t count = FileCount(in.entries);
  const auto pieces = static_cast<std::size_t>((count + kEntriesPerPiece - 1) / kEntriesPerPiece);
  const auto first = [](std::size_t k) { return static_cast<std::int64_t>(k) * kEntriesPerPiece; };
  const std::vector<PieceStart> starts = PieceStarts(in.entries, pieces, s, in.ctx.readers);
  return InOrder<Piece>(
      pieces, in.ctx.readers,
      [&](std::size_t k, Piece& piece) {
        MakePiece(in, starts[k], first(k), std::min(count, first(k + 1)), out, piece);
      },
      [&](std::size_t k, Piece& piece) {
        FILEROLL_TRY(piece.status);
        out.Splice(*piece.made);
        if (k + 1 == pieces) s = std::move(piece.state);
        return Status::Ok();
      });
}

}  // namespace

Status WriteAreaPass(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                     const DescriptionSource& describe, PassState& s, ReportFile& out,
                     const AreaDescSource& ticAreaDesc, const DescriptionHint& expect,
                     const LineSource& lines) {
  AreaDescriptions areaDescriptions;
  FILEROLL_TRY(AreaDescriptions::Load(*ctx.env, ctx.SupportFile(kAreaDescFileName), &areaDescriptions));
  RunContext quiet = ctx;
  quiet.settings.showAreaStats = false;
  const PassInputs in{ctx,         entries, layout, describe, areaDescriptions, ticAreaDesc,
                      expect,      lines,   out.copy().has_value(), quiet};
  EntryLines described;
  const Status written = ctx.readers > 1 && FileCount(entries) >= kLeastEntriesOnThreads
                             ? WritePieces(in, s, out)
                             : WritePositions(in, 0, FileCount(entries), s, described, out);
  // Its views would outlive the lines they show.
  s.descPiece = {};
  s.descRemainder = {};
  return written;
}

}  // namespace fileroll
