#include "report/area_pass.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/in_order.h"
#include "report/area_desc.h"
#include "report/wrapping.h"

namespace fileroll {

namespace {

// Entries written as one piece by one thread: enough to make handing it
// over cheap, small enough that the pieces waiting to be written take
// little memory.
constexpr std::int64_t kEntriesPerPiece = 128;

void StartDescription(PassState& s, const std::string& text) {
  s.DescRest = text;
  s.DescHead = s.DescRest;
}

// What entering a new area sets, before the layout opens it.
void EnterArea(const AreaDescriptions& areaDescriptions, const std::string& area, PassState& s) {
  s.AreaDesc = areaDescriptions.LookupAreaDesc(area);
}

// What entering entry `i` sets (SameArea false: it opens an area).
void EnterEntry(const std::string& area, PassState& s) {
  if (s.SameArea && s.PrevArea != area) s.SameArea = false;
  s.PrevArea = area;
}

void CountEntry(std::int64_t size, PassState& s) {
  ++s.AreaFiles;
  s.AreaBytes += size;
  ++s.TotalFiles;
  s.TotalBytes += size;
}

// Writes the entries at positions first to last, the pass standing where it
// left entry first - 1.
Status WritePositions(const RunContext& ctx, const EntryList& entries, std::int64_t first, std::int64_t last,
                      const Layout& layout, const DescriptionSource& describe,
                      const AreaDescriptions& areaDescriptions, PassState& s, ReportFile& out) {
  const Settings& settings = ctx.settings;
  const Page page{ctx, s, out};
  DescList descriptions;
  const std::int64_t count = FileCount(entries);
  for (std::int64_t i = first; i <= last; ++i) {
    s.DescWidth = layout.DescWidth;
    s.DescLineNo = 0;
    s.entry = FetchEntry(entries, i);

    EnterEntry(s.entry.Area, s);
    if (s.NotFirst && !s.SameArea) {
      layout.AreaClose(page);
    } else if (!s.SameArea) {
      layout.FirstAreaOpen(page);
    }
    if (!s.SameArea) {
      EnterArea(areaDescriptions, s.entry.Area, s);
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
    CountEntry(s.entry.Size, s);

    WriteContinuations(page, s, layout.ContinuationLine);
    for (std::int64_t k = 2; k <= DescCount(descriptions); ++k) {
      StartDescription(s, FetchDescLine(descriptions, k).Text);
      WriteContinuations(page, s, layout.ContinuationLine);
    }

    if (i == count) layout.ReportClose(page);
  }
  return Status::Ok();
}

// A piece as one thread wrote it, and the pass as it left its last entry.
struct Piece {
  Status status;
  std::string bytes;
  PassState state;
};

// The pieces are written on several threads and put into the report in
// order. A piece starts from the pass as it stood before the entry ahead of
// it, which this thread works out without writing (the area and the
// counters are all that lasts from one entry to the next), and writes that
// entry once more to nowhere: the pass then stands exactly where one thread
// would have it, description lines and all.
Status WritePieces(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                   const DescriptionSource& describe, const AreaDescriptions& areaDescriptions, PassState& s,
                   ReportFile& out) {
  const std::int64_t count = FileCount(entries);
  const auto pieces = static_cast<std::size_t>((count + kEntriesPerPiece - 1) / kEntriesPerPiece);
  const auto first = [](std::size_t k) { return static_cast<std::int64_t>(k) * kEntriesPerPiece + 1; };
  std::vector<PassState> before(pieces);  // the pass before the entry ahead of each piece
  PassState walked = s;
  for (std::int64_t i = 1; i <= count; ++i) {
    const auto piece = static_cast<std::size_t>(i / kEntriesPerPiece);
    if (i % kEntriesPerPiece == 0 && piece < pieces) before[piece] = walked;
    const FileEntry& entry = FetchEntry(entries, i);
    EnterEntry(entry.Area, walked);
    if (!walked.SameArea) {
      EnterArea(areaDescriptions, entry.Area, walked);
      walked.AreaFiles = 0;
      walked.AreaBytes = 0;
    }
    walked.SameArea = true;
    walked.NotFirst = true;
    CountEntry(entry.Size, walked);
  }
  before[0] = s;

  return InOrder<Piece>(
      pieces, ctx.readers,
      [&](std::size_t k, Piece& piece) {
        piece.state = before[k];
        ReportFile made;
        if (k > 0) {
          piece.status = WritePositions(ctx, entries, first(k) - 1, first(k) - 1, layout, describe,
                                        areaDescriptions, piece.state, made);
          (void)made.TakeBytes();
        }
        if (piece.status.ok()) {
          piece.status = WritePositions(ctx, entries, first(k), std::min(count, first(k + 1) - 1), layout,
                                        describe, areaDescriptions, piece.state, made);
        }
        piece.bytes = made.TakeBytes();
      },
      [&](std::size_t k, Piece& piece) {
        FILEROLL_TRY(piece.status);
        out.Splice(piece.bytes);
        if (k + 1 == pieces) s = std::move(piece.state);
        return Status::Ok();
      });
}

}  // namespace

Status WriteAreaPass(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                     const DescriptionSource& describe, PassState& s, ReportFile& out) {
  AreaDescriptions areaDescriptions;
  FILEROLL_TRY(AreaDescriptions::Load(*ctx.env, ctx.SupportFile(kAreaDescFileName), &areaDescriptions));
  if (ctx.readers > 1 && FileCount(entries) > kEntriesPerPiece) {
    return WritePieces(ctx, entries, layout, describe, areaDescriptions, s, out);
  }
  return WritePositions(ctx, entries, 1, FileCount(entries), layout, describe, areaDescriptions, s, out);
}

}  // namespace fileroll
