// View 3: every area a closed double box with a three-column table hanging
// from its bottom edge; the columns meet the next box at junctions and close
// into a final empty box after the last area.
#include "report/layouts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "report/pieces.h"
#include "base/text.h"

namespace fileroll {

namespace {

// A line across the three columns: `left`, `first` where the name column
// begins, then 12, 10 and 50 of `fill` parted by `cross`.
std::string ColumnRule(char left, char first, char cross, char fill) {
  return Indented(left) + first + Run(12, fill) + cross + Run(10, fill) + cross + Run(50, fill);
}

// Closes the columns of a table and opens the next box.
void JunctionLine(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  p.out.Line(ColumnRule(b[kDoubleTopLeft], b[kDoubleJunctionUp], b[kDoubleJunctionUp], b[kDoubleHorizontal]) + b[kDoubleTopRight]);
}

void Statistics(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  p.out.Line(ColumnRule(' ', b[kRuleLeft], b[kTeeUp], b[kSingleHorizontal]));
  p.out.Line(Indented(' ') + b[kSingleVertical] + RightAlign(Grouped(s.areaBytes), 12) + "  bytes in  " +
             FileCountText(s.areaFiles));
  p.out.Line(ColumnRule(' ', b[kRuleLeft], b[kTeeDown], b[kSingleHorizontal]));
}

void FirstAreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  p.out.Line(Indented(b[kDoubleTopLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleTopRight]);
}

void AreaClose(const Page& p) {
  if (p.ctx.settings.showAreaStats) Statistics(p);
  JunctionLine(p);
}

void AreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  const Settings& settings = p.ctx.settings;
  const std::string marker = Indented(b[kDoubleVertical]) + " [" + b[kSquare] + "] ";
  if (settings.headerStyle == 1) {
    const std::string line = marker + FitText(s.entry.area + " ", 22, ' ');
    if (settings.showAreaDesc) {
      AreaDescLine(p.out, line + "[ ", s, true, 43, '.', FitText(" ]", 3, ' ') + b[kDoubleVertical]);
    } else {
      p.out.Line(line + Run(48, ' ') + b[kDoubleVertical]);
    }
  } else {
    p.out.Line(marker + FitText(s.entry.area + " ", 70, ' ') + b[kDoubleVertical]);
    if (settings.showAreaDesc) {
      AreaDescLine(p.out, Indented(b[kDoubleVertical]) + " [" + b[kBullet] + "] ", s, false, 70, ' ',
                   std::string(1, b[kDoubleVertical]));
    }
  }
  // The box bottom opens the columns.
  p.out.Line(ColumnRule(b[kDoubleBottomLeft], b[kDoubleJunctionDown], b[kDoubleJunctionDown], b[kDoubleHorizontal]) + b[kDoubleBottomRight]);
}

// The bullet starts the first line of an entry: its file line, or the first
// line of a name that stands apart.
void FileLine(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  ReportFile& out = p.out;
  if (s.nameOf == Charset::kCp866 && s.descOf == Charset::kCp866) {
    const std::size_t room = kIndent.size() + 4 + kNameField + kSizeRoom + s.descPiece.size() + kLineEnd.size();
    if (char* const first = out.Claim(room)) {
      char* at = Place(Place(Place(first, kIndent), s.nameApart ? ' ' : b[kBullet]), b[kSingleVertical]);
      at = Place(PlaceFitted(at, NameField(s), kNameField, ' '), b[kSingleVertical]);
      at = Place(PlaceSize(at, s.entry.size, 10), b[kSingleVertical]);
      at = Place(Place(at, s.descPiece), kLineEnd);
      return out.Claimed(static_cast<std::size_t>(at - first));
    }
  }
  out.Write(kIndent);
  out.Put(s.nameApart ? ' ' : b[kBullet]);
  out.Put(b[kSingleVertical]);
  out.Fitted(NameField(s), kNameField, ' ', s.nameOf);
  out.Put(b[kSingleVertical]);
  out.Write(RightAlign(Grouped(s.entry.size), 10));
  out.Put(b[kSingleVertical]);
  out.Write(s.descPiece, s.descOf);
  out.EndLine();
}

// `lead`, then the name and size columns empty, up to the description
// column. Put together first and written at once: such a line starts every
// description line after an entry's first.
constexpr std::size_t kEmptyColumns = kIndent.size() + 26;
char* PlaceEmptyColumns(char* at, char lead, char bar) {
  at = Place(Place(Place(at, kIndent), lead), bar);
  return Place(std::fill_n(Place(std::fill_n(at, 12, ' '), bar), 10, ' '), bar);
}

void EmptyColumns(const Page& p, char lead) {
  std::array<char, kEmptyColumns> line;
  PlaceEmptyColumns(line.data(), lead, p.ctx.borders[kSingleVertical]);
  p.out.Write(std::string_view(line.data(), line.size()));
}

void ContinuationLine(const Page& p) {
  const PassState& s = p.state;
  if (s.descOf == Charset::kCp866) {
    if (char* const first = p.out.Claim(kEmptyColumns + s.descPiece.size() + kLineEnd.size())) {
      char* at = PlaceEmptyColumns(first, ' ', p.ctx.borders[kSingleVertical]);
      at = Place(Place(at, s.descPiece), kLineEnd);
      return p.out.Claimed(static_cast<std::size_t>(at - first));
    }
  }
  EmptyColumns(p, ' ');
  p.out.Write(s.descPiece, s.descOf);
  p.out.EndLine();
}

// A name that stands apart goes in the description column, the only one
// wide enough, so that the column lines run on unbroken.
void NameLine(const Page& p) {
  const PassState& s = p.state;
  EmptyColumns(p, s.firstNamePiece ? p.ctx.borders[kBullet] : ' ');
  p.out.Write(s.namePiece, s.nameOf);
  p.out.EndLine();
}

void ReportClose(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  AreaClose(p);
  p.out.Line(Indented(b[kDoubleBottomLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleBottomRight]);
}

constexpr Layout kView3 = {AreaClose,   FirstAreaOpen, AreaOpen, FileLine, ContinuationLine,
                           ReportClose, 51,            NameLine, 51,       ReportClose};

}  // namespace

const Layout& View3Layout() { return kView3; }

}  // namespace fileroll
