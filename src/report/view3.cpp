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
  p.out.Line(ColumnRule(b[0], b[2], b[2], b[1]) + b[3]);
}

void Statistics(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  p.out.Line(ColumnRule(' ', b[11], b[15], b[14]));
  p.out.Line(Indented(' ') + b[8] + RightAlign(Grouped(s.AreaBytes), 12) + "  bytes in  " +
             FileCountText(s.AreaFiles));
  p.out.Line(ColumnRule(' ', b[11], b[16], b[14]));
}

void FirstAreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  p.out.Line(Indented(b[0]) + Run(75, b[1]) + b[3]);
}

void AreaClose(const Page& p) {
  if (p.ctx.settings.AftFEStat) Statistics(p);
  JunctionLine(p);
}

void AreaOpen(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  const Settings& settings = p.ctx.settings;
  const std::string marker = Indented(b[7]) + " [" + b[10] + "] ";
  if (settings.Header == 1) {
    std::string line = marker + FitText(s.entry.Area + " ", 22, ' ');
    if (settings.ShowADesc) {
      line += "[ " + FitText(s.AreaDesc + " ", 43, '.') + FitText(" ]", 3, ' ');
    } else {
      line += Run(48, ' ');
    }
    p.out.Line(line + b[7]);
  } else {
    p.out.Line(marker + FitText(s.entry.Area + " ", 70, ' ') + b[7]);
    if (settings.ShowADesc) {
      p.out.Line(Indented(b[7]) + " [" + b[9] + "] " + FitText(s.AreaDesc, 70, ' ') + b[7]);
    }
  }
  // The box bottom opens the columns.
  p.out.Line(ColumnRule(b[4], b[5], b[5], b[1]) + b[6]);
}

void FileLine(const Page& p) {
  const BorderSet& b = p.ctx.Border;
  const PassState& s = p.state;
  ReportFile& out = p.out;
  out.Write(Indent);
  out.Put(b[9]);
  out.Put(b[8]);
  out.Fitted(s.entry.FileName, 12, ' ');
  out.Put(b[8]);
  out.Write(RightAlign(Grouped(s.entry.Size), 10));
  out.Put(b[8]);
  out.Write(s.DescHead);
  out.EndLine();
}

void ContinuationLine(const Page& p) {
  const char bar = p.ctx.Border[8];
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
  p.out.Line(Indented(b[4]) + Run(75, b[1]) + b[6]);
}

constexpr Layout kView3 = {AreaClose, FirstAreaOpen, AreaOpen, FileLine, ContinuationLine,
                           ReportClose, 51};

}  // namespace

const Layout& View3Layout() { return kView3; }

}  // namespace fileroll
