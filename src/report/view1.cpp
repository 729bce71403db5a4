// View 1: every area a box 78 characters wide. Header style 1 closes each
// box on its own; style 2 stacks the areas in one box parted by double rules.
#include "report/layouts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "report/pieces.h"
#include "base/text.h"

namespace fileroll {

namespace {

bool StyleOne(const Page& p) { return p.ctx.settings.headerStyle == 1; }

void Statistics(const Page& p, std::string_view lead) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  p.out.Line(Indented(b[kRuleLeft]) + Run(75, b[kSingleHorizontal]) + b[kRuleRight]);
  p.out.Line(Indented(b[kDoubleVertical]) + LeftAlign(std::string(lead) + Grouped(s.areaBytes), 15) +
             " bytes in " + FitText(FileCountText(s.areaFiles), 50, ' ') + b[kDoubleVertical]);
}

void BottomEdge(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  p.out.Line(Indented(b[kDoubleBottomLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleBottomRight]);
}

// Left open: AreaOpen finishes the line with the area's title.
void OpenTitleLine(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  p.out.Write(Indented(b[kDoubleTopLeft]) + b[kDoubleHorizontal] + " ");
}

void FirstAreaOpen(const Page& p) {
  if (StyleOne(p)) OpenTitleLine(p);
}

void AreaClose(const Page& p) {
  if (p.ctx.settings.showAreaStats) Statistics(p, " ");
  if (StyleOne(p)) {
    BottomEdge(p);
    OpenTitleLine(p);
  }
}

void TitleStyleOne(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  const std::string marker = std::string("[") + b[kSquare] + "] ";
  if (p.ctx.settings.showAreaDesc) {
    AreaDescLine(p.out, marker + FitText(s.entry.area + " ", 22, b[kDoubleHorizontal]) + "[ ", s, true, 42, '.',
                 FitText(" ]", 3, b[kDoubleHorizontal]) + b[kDoubleTopRight]);
  } else {
    p.out.Line(marker + FitText(s.entry.area + " ", 69, b[kDoubleHorizontal]) + b[kDoubleTopRight]);
  }
}

void TitleStyleTwo(const Page& p) {
  const BorderSet& b = p.ctx.borders;
  const PassState& s = p.state;
  if (s.notFirst) {
    p.out.Line(Indented(b[kRuleLeft]) + Run(75, b[kDoubleHorizontal]) + b[kRuleRight]);
  } else {
    p.out.Line(Indented(b[kDoubleTopLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleTopRight]);
  }
  p.out.Line(Indented(b[kDoubleVertical]) + " FileEcho    : " + FitText(s.entry.area, 60, ' ') + b[kDoubleVertical]);
  if (p.ctx.settings.showAreaDesc) {
    AreaDescLine(p.out, Indented(b[kDoubleVertical]) + " Description : ", s, false, 60, ' ',
                 std::string(1, b[kDoubleVertical]));
  }
  p.out.Line(Indented(b[kRuleLeft]) + Run(75, b[kDoubleHorizontal]) + b[kRuleRight]);
}

void AreaOpen(const Page& p) {
  if (StyleOne(p)) {
    TitleStyleOne(p);
  } else {
    TitleStyleTwo(p);
  }
  const char side = p.ctx.borders[kDoubleVertical];
  p.out.Line(Indented(side) + " FileName           Size Description " + Run(38, ' ') + side);
}

void FileLine(const Page& p) {
  const char side = p.ctx.borders[kDoubleVertical];
  const PassState& s = p.state;
  ReportFile& out = p.out;
  if (s.nameOf == Charset::kCp866 && s.descOf == Charset::kCp866) {
    if (char* const first = out.Claim(kIndent.size() + 6 + kNameField + kSizeRoom + 50 + kLineEnd.size())) {
      char* at = Place(Place(Place(first, kIndent), side), ' ');
      at = Place(PlaceFitted(at, NameField(s), kNameField, ' '), ' ');
      at = Place(PlaceSize(at, s.entry.size, 10), ' ');
      at = Place(Place(PlaceFitted(at, s.descPiece, 50, ' '), side), kLineEnd);
      return out.Claimed(static_cast<std::size_t>(at - first));
    }
  }
  out.Write(kIndent);
  out.Put(side);
  out.Put(' ');
  out.Fitted(NameField(s), kNameField, ' ', s.nameOf);
  out.Put(' ');
  out.Write(RightAlign(Grouped(s.entry.size), 10));
  out.Put(' ');
  out.Fitted(s.descPiece, 50, ' ', s.descOf);
  out.Put(side);
  out.EndLine();
}

// A line between the sides: `kBlanks` spaces, then a text of the set `of`
// fitted to `width`. Its start and its end are put together first and each
// written at once: such a line is written for every description line after
// an entry's first.
template <std::size_t kBlanks>
void SideLine(const Page& p, std::string_view text, std::size_t width, Charset of) {
  const char side = p.ctx.borders[kDoubleVertical];
  std::array<char, kIndent.size() + 1 + kBlanks> start;
  char* at = std::copy(kIndent.begin(), kIndent.end(), start.data());
  *at++ = side;
  std::fill_n(at, kBlanks, ' ');
  std::array<char, 1 + kLineEnd.size()> end;
  end[0] = side;
  std::copy(kLineEnd.begin(), kLineEnd.end(), end.data() + 1);
  ReportFile& out = p.out;
  if (of == Charset::kCp866) {
    if (char* const first = out.Claim(start.size() + width + end.size())) {
      char* at = PlaceFitted(Place(first, {start.data(), start.size()}), text, width, ' ');
      at = Place(at, {end.data(), end.size()});
      return out.Claimed(static_cast<std::size_t>(at - first));
    }
  }
  out.Write(std::string_view(start.data(), start.size()));
  out.Fitted(text, width, ' ', of);
  out.Write(std::string_view(end.data(), end.size()));
}

void ContinuationLine(const Page& p) {
  SideLine<25>(p, p.state.descPiece, p.state.descWidth, p.state.descOf);
}

// A name that stands apart fills the box from the name column on.
void NameLine(const Page& p) { SideLine<1>(p, p.state.namePiece, 74, p.state.nameOf); }

// The last area's byte total stands one column further right.
void ReportClose(const Page& p) {
  if (p.ctx.settings.showAreaStats) Statistics(p, "  ");
  BottomEdge(p);
}

// The end of a message that ends before the report does: the box closed,
// the totals where the areas before the last have them.
void PartEnd(const Page& p) {
  if (p.ctx.settings.showAreaStats) Statistics(p, " ");
  BottomEdge(p);
}

constexpr Layout kView1 = {AreaClose,   FirstAreaOpen, AreaOpen, FileLine, ContinuationLine,
                           ReportClose, 50,            NameLine, 74,       PartEnd};

}  // namespace

const Layout& View1Layout() { return kView1; }

}  // namespace fileroll
