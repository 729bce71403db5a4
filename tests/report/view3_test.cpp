/*
 * Checks view 3, which draws each area as a box and its files as a table in CP866 line characters.
 * The expected report is written out once for header style 1, and the one for style 2 is derived
 * from it, so the two share their table lines. Further cases check what happens to the columns
 * when a size, a total or a description is wider than its place.
 */
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::ReportFixture;
using testing::ReportLines;

constexpr std::string_view kHeaderStyle1 = R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NODELIST              [ Network nodelists ......................... ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│NODEDIFF.A21│     9,876│Weekly nodelist difference
 ∙│NODELIST.Z21│   123,456│Weekly nodelist of the network, issue of the week,
  │            │          │compressed with a common archiver
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │     133,332  bytes in  2 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ║ [■] UTILS                 [ Description Not Available ................. ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│TOOLS12.ZIP │ 1,234,567│A small set of tools
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │   1,234,567  bytes in  1 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
)";

// Style 2 changes only the lines inside the area boxes: the tag and the
// description get a line each.
std::string HeaderStyle2() {
  auto lines = ReportLines(Cp866(kHeaderStyle1));
  // The edits go from the bottom up, because an insertion shifts the lines after it: doing the box
  // at index 1 first would move the UTILS line from 10 to 11. Each new line is 78 characters wide,
  // here 12 + 65 + 1.
  lines[10] = Cp866(" ║ [■] UTILS" + std::string(65, ' ') + "║");
  lines.insert(lines.begin() + 11, Cp866(" ║ [∙] Description Not Available" + std::string(45, ' ') + "║"));
  lines[1] = Cp866(" ║ [■] NODELIST                                                              ║");
  lines.insert(lines.begin() + 2, Cp866(" ║ [∙] Network nodelists                                                     ║"));
  std::string report;
  for (const std::string& line : lines) report += line + "\r\n";
  return report;
}

TEST(View3, ExampleInEachHeaderStyle) {
  for (const auto& [header, expected] : {std::pair{1, Cp866(kHeaderStyle1)}, std::pair{2, HeaderStyle2()}}) {
    ReportFixture node;
    node.ctx.settings.view = 3;
    node.ctx.settings.headerStyle = static_cast<std::uint8_t>(header);
    testing::AddExampleNode(node);
    EXPECT_EQ(node.Render(), expected) << "header " << header;
  }
}

// The description is never fitted: under CUTDESC the whole first line stands
// on the file line; a piece of 51 characters makes a line of 78. Wide numbers
// move the rest of their line right.
TEST(View3, UnfittedDescriptionsAndWideNumbers) {
  const std::string long80 = std::string(60, 'w') + " " + std::string(19, 'z');
  const std::string exact51(51, 'e');
  ReportFixture node;
  node.ctx.settings.view = 3;
  node.ctx.settings.cutDesc = true;
  node.Add("A", "LONG.TXT", 100000000, {long80, "never shown"});
  node.Add("A", "EXACT.TXT", 1000000000, {exact51});
  const auto lines = ReportLines(node.Render());
  // The size column holds 10 characters, so the 11 of 100,000,000 move the rest by one and the 13
  // of 1,000,000,000 by three. The next entry directly at index 5 shows that "never shown" got no
  // line.
  EXPECT_EQ(lines[4], Cp866(" ∙│LONG.TXT    │100,000,000│") + long80);
  EXPECT_EQ(lines[5], Cp866(" ∙│EXACT.TXT   │1,000,000,000│") + exact51);
  EXPECT_EQ(lines[7], Cp866("  │1,100,000,000  bytes in  2 file(s)"));

  ReportFixture split;
  split.ctx.settings.view = 3;
  split.Add("A", "EXACT.TXT", 1, {exact51});
  // Without CUTDESC the line does go through the wrapping, and 51 characters still stay in one
  // piece: 27 columns of table plus 51 make 78. The size counts columns because CP866 uses one
  // byte for each character.
  EXPECT_EQ(ReportLines(split.Render())[4].size(), 78u);
}

}  // namespace
}  // namespace fileroll
