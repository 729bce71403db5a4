// View 2: no frame, only horizontal rules; the description column is
// DescWidth - 1 characters wide.
#include "report/layouts.h"
#include "report/pieces.h"
#include "base/text.h"

namespace fileroll {

namespace {

std::size_t Column(const PassState& s) { return static_cast<std::size_t>(s.DescWidth - 1); }

void AreaRuleAndStatistics(const Page& p) {
  const PassState& s = p.state;
  p.out.Line(std::string(Indent) + Run(77, p.ctx.Border[kSingleHorizontal]));
  if (p.ctx.settings.AftFEStat) {
    p.out.Line(std::string(Indent) + LeftAlign(Grouped(s.AreaBytes), 15) + " bytes in " +
               FitText(FileCountText(s.AreaFiles), 51, ' '));
  }
}

void Nothing(const Page&) {}

// The heading lines start with the space of their own texts.
void AreaOpen(const Page& p) {
  const PassState& s = p.state;
  const bool showDesc = p.ctx.settings.ShowADesc;
  p.out.Line("");
  if (p.ctx.settings.Header == 1) {
    const std::string title = " Area: " + FitText(s.entry.Area, 19, ' ');
    if (showDesc) {
      AreaDescLine(p.out, title + "Comment: ", s, false, 43, ' ', "");
    } else {
      p.out.Line(title);
    }
  } else {
    p.out.Line(" Area    : " + FitText(s.entry.Area, 67, ' '));
    if (showDesc) AreaDescLine(p.out, " Comment : ", s, false, 67, ' ', "");
  }
  p.out.Line(FitText(" ", 78, p.ctx.Border[kSingleHorizontal]));
}

void FileLine(const Page& p) {
  const PassState& s = p.state;
  ReportFile& out = p.out;
  out.Write(Indent);
  out.Fitted(NameField(s), kNameField, ' ', s.NameOf);
  out.Put(' ');
  out.Write(RightAlign(Grouped(s.entry.Size), 11));
  out.Put(' ');
  out.Fitted(s.DescHead, Column(s), ' ', s.DescOf);
  out.EndLine();
}

void ContinuationLine(const Page& p) {
  const PassState& s = p.state;
  ReportFile& out = p.out;
  out.Write(Indent);
  out.Fill(25, ' ');
  out.Fitted(s.DescHead, Column(s), ' ', s.DescOf);
  out.EndLine();
}

// A name that stands apart takes the whole width of the file lines.
void NameLine(const Page& p) {
  const PassState& s = p.state;
  p.out.Write(Indent);
  p.out.Fitted(s.NamePiece, 77, ' ', s.NameOf);
  p.out.EndLine();
}

constexpr Layout kView2 = {AreaRuleAndStatistics, Nothing,          AreaOpen,
                           FileLine,              ContinuationLine, AreaRuleAndStatistics,
                           53,                    NameLine,         77,
                           AreaRuleAndStatistics};

}  // namespace

const Layout& View2Layout() { return kView2; }

}  // namespace fileroll
