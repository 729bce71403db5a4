// View 3: every area a closed double box with a three-column table hanging
// from its bottom edge; the columns meet the next box at junctions and close
// into a final empty box after the last area.
#include "report/layouts.h"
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
  const BorderSet& b = p.ctx.Border;
  p.out.Line(ColumnRule(b[kDoubleTopLeft], b[kDoubleJunctionUp], b[kDoubleJunctionUp], b[kDoubleHorizontal]) + b[kDoubleTopRight]);
}

void Statistics(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  p.out.Line(ColumnRule(' ', b[kRuleLeft], b[kTeeUp], b[kSingleHorizontal]));
  p.out.Line(Indented(' ') + b[kSingleVertical] + RightAlign(Grouped(s.AreaBytes), 12) + "  bytes in  " +
             FileCountText(s.AreaFiles));
  p.out.Line(ColumnRule(' ', b[kRuleLeft], b[kTeeDown], b[kSingleHorizontal]));
}

void FirstAreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  p.out.Line(Indented(b[kDoubleTopLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleTopRight]);
}

void AreaClose(const Page& p) {
  if (p.ctx.settings.AftFEStat) Statistics(p);
  JunctionLine(p);
}

void AreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  const Settings& settings = p.ctx.settings;
  const std::string marker = Indented(b[kDoubleVertical]) + " [" + b[kSquare] + "] ";
  if (settings.Header == 1) {
    std::string line = marker + FitText(s.entry.Area + " ", 22, ' ');
    if (settings.ShowADesc) {
      line += "[ " + FitText(s.AreaDesc + " ", 43, '.') + FitText(" ]", 3, ' ');
    } else {
      line += Run(48, ' ');
    }
    p.out.Line(line + b[kDoubleVertical]);
  } else {
    p.out.Line(marker + FitText(s.entry.Area + " ", 70, ' ') + b[kDoubleVertical]);
    if (settings.ShowADesc) {
      p.out.Line(Indented(b[kDoubleVertical]) + " [" + b[kBullet] + "] " + FitText(s.AreaDesc, 70, ' ') + b[kDoubleVertical]);
    }
  }
  // The box bottom opens the columns.
  p.out.Line(ColumnRule(b[kDoubleBottomLeft], b[kDoubleJunctionDown], b[kDoubleJunctionDown], b[kDoubleHorizontal]) + b[kDoubleBottomRight]);
}

void FileLine(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  ReportFile& out = p.out;
  out.Write(Indent);
  out.Put(b[kBullet]);
  out.Put(b[kSingleVertical]);
  out.Fitted(s.entry.FileName, 12, ' ');
  out.Put(b[kSingleVertical]);
  out.Write(RightAlign(Grouped(s.entry.Size), 10));
  out.Put(b[kSingleVertical]);
  out.Write(s.DescHead);
  out.EndLine();
}

void ContinuationLine(const Page& p) {
  const char bar = p.ctx.Border[kSingleVertical];
  ReportFile& out = p.out;
  out.Write(Indent);
  out.Put(' ');
  out.Put(bar);
  out.Fill(12, ' ');
  out.Put(bar);
  out.Fill(10, ' ');
  out.Put(bar);
  out.Write(p.state.DescHead);
  out.EndLine();
}

void ReportClose(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  AreaClose(p);
  p.out.Line(Indented(b[kDoubleBottomLeft]) + Run(75, b[kDoubleHorizontal]) + b[kDoubleBottomRight]);
}

constexpr Layout kView3 = {AreaClose, FirstAreaOpen, AreaOpen, FileLine, ContinuationLine,
                           ReportClose, 51};

}  // namespace

const Layout& View3Layout() { return kView3; }

}  // namespace fileroll
