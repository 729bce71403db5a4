// View 2: no frame, only horizontal rules; the description column is
// descWidth - 1 characters wide.
#include "report/layouts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "report/pieces.h"
#include "base/text.h"

namespace fileroll {

namespace {

// descWidth must be at least 1: a 0 would wrap to a huge width in the cast. A descWidth of 53
// gives 52 characters.
std::size_t Column(const PassState& s) { return static_cast<std::size_t>(s.descWidth - 1); }

// Reads the totals of the area just ended, so it has to run before the state moves on to the next
// one.
void AreaRuleAndStatistics(const Page& p) {
  const PassState& s = p.state;
  p.out.Line(std::string(kIndent) + Run(77, p.ctx.borders[kSingleHorizontal]));
  if (p.ctx.settings.showAreaStats) {
    p.out.Line(std::string(kIndent) + LeftAlign(Grouped(s.areaBytes), 15) + " bytes in " +
               FitText(FileCountText(s.areaFiles), 51, ' '));
  }
}

// With no box to open, nothing goes before the first area's heading.
void Nothing(const Page&) {}

// The heading lines start with the space of their own texts.
void AreaOpen(const Page& p) {
  const PassState& s = p.state;
  const bool showDesc = p.ctx.settings.showAreaDesc;
  p.out.Line("");
  // Both styles fill 78 characters: 7 + 19 + 9 + 43 on one line here, 11 + 67 on each line below.
  if (p.ctx.settings.headerStyle == 1) {
    const std::string title = " Area: " + FitText(s.entry.area, 19, ' ');
    if (showDesc) {
      AreaDescLine(p.out, title + "Comment: ", s, false, 43, ' ', "");
    } else {
      p.out.Line(title);
    }
  } else {
    p.out.Line(" Area    : " + FitText(s.entry.area, 67, ' '));
    if (showDesc) AreaDescLine(p.out, " Comment : ", s, false, 67, ' ', "");
  }
  // One space, then 77 rule characters, as wide as the heading lines above.
  p.out.Line(FitText(" ", 78, p.ctx.borders[kSingleHorizontal]));
}

void FileLine(const Page& p) {
  const PassState& s = p.state;
  ReportFile& out = p.out;
  if (s.nameOf == Charset::kCp866 && s.descOf == Charset::kCp866) {
    // Claim takes an upper bound, with kSizeRoom for a size wider than its 11 columns; Claimed
    // then counts only the bytes placed. A piece added to the line must be added to this sum too.
    if (char* const first = out.Claim(kIndent.size() + kNameField + 2 + kSizeRoom + Column(s) + kLineEnd.size())) {
      char* at = Place(PlaceFitted(Place(first, kIndent), NameField(s), kNameField, ' '), ' ');
      at = Place(PlaceSize(at, s.entry.size, 11), ' ');
      at = Place(PlaceFitted(at, s.descPiece, Column(s), ' '), kLineEnd);
      return out.Claimed(static_cast<std::size_t>(at - first));
    }
  }
  // Reached for a UTF-8 name or description, or when Claim gives null. The columns must stay the
  // same as in the block above.
  out.Write(kIndent);
  out.Fitted(NameField(s), kNameField, ' ', s.nameOf);
  out.Put(' ');
  out.Write(RightAlign(Grouped(s.entry.size), 11));
  out.Put(' ');
  out.Fitted(s.descPiece, Column(s), ' ', s.descOf);
  out.EndLine();
}

// The blanks before the description column, as one text: such a line is
// written for every description line after an entry's first.
constexpr std::array<char, kIndent.size() + 25> kContinuationStart = [] {
  std::array<char, kIndent.size() + 25> start{};
  // copy returns the place after the indent, so fill blanks the other 25: name 12, space, size 11,
  // space.
  std::fill(std::copy(kIndent.begin(), kIndent.end(), start.begin()), start.end(), ' ');
  return start;
}();

void ContinuationLine(const Page& p) {
  const PassState& s = p.state;
  ReportFile& out = p.out;
  const std::string_view start(kContinuationStart.data(), kContinuationStart.size());
  // No name stands on this line, so only the description's set decides.
  if (s.descOf == Charset::kCp866) {
    if (char* const first = out.Claim(start.size() + Column(s) + kLineEnd.size())) {
      char* at = PlaceFitted(Place(first, start), s.descPiece, Column(s), ' ');
      return out.Claimed(static_cast<std::size_t>(Place(at, kLineEnd) - first));
    }
  }
  out.Write(start);
  out.Fitted(s.descPiece, Column(s), ' ', s.descOf);
  out.EndLine();
}

// A name that stands apart takes the whole width of the file lines.
void NameLine(const Page& p) {
  const PassState& s = p.state;
  p.out.Write(kIndent);
  // 77 is the 25 columns before the description plus 52 of it, at a descWidth of 53.
  p.out.Fitted(s.namePiece, 77, ' ', s.nameOf);
  p.out.EndLine();
}

// The same rule and totals end an area, the report and a message that stops early, so one function
// fills all three places.
constexpr Layout kView2 = {AreaRuleAndStatistics, Nothing,          AreaOpen,
                           FileLine,              ContinuationLine, AreaRuleAndStatistics,
                           53,                    NameLine,         77,
                           AreaRuleAndStatistics};

}  // namespace

const Layout& View2Layout() { return kView2; }

}  // namespace fileroll
