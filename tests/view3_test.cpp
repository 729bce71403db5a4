/*
 * Renders nodes with View set to 3, where each area has a boxed title and its files hang below in
 * a table that is open on the right. The tests set options on a ReportFixture, add areas and
 * files, and compare Render's output with drawings converted by Cp866, either whole or line by
 * line through ReportLines. The style 1 drawing of the example node also serves as the base from
 * which the style 2 expectation is built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report_fixture.h"

namespace fileroll {
namespace {

using namespace std::string_literals;
using testing::Cp866;
using testing::Repeat;
using testing::ReportFixture;
using testing::ReportLines;

// The row that ends a table is also the top of the next title box, so after the last area an empty
// box is left to close the report. File lines have no right border, and "week," stays on the first
// line here: the piece is 50 characters long and fits. Totals are right-aligned in 12 columns and
// file counts in 2.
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

TEST(View3, ExampleInHeaderStyle1) {
  ReportFixture node;
  node.ctx.settings.View = 3;
  node.ctx.settings.Header = 1;
  testing::AddExampleNode(node);
  EXPECT_EQ(node.Render(), Cp866(kHeaderStyle1));
}

// Style 2 changes only the lines inside the area boxes.
TEST(View3, ExampleInHeaderStyle2) {
  ReportFixture node;
  node.ctx.settings.View = 3;
  testing::AddExampleNode(node);
  // The line break that opens the raw string gives no entry, so index 0 is the top border and
  // index 10 the UTILS title.
  auto expected = ReportLines(Cp866(kHeaderStyle1));
  // The later area is changed first: inserting a row for NODELIST before this would move the UTILS
  // title from 10 to 11. Tag and description each get a row with a field of 70 columns, here 5 +
  // 65 and 25 + 45.
  expected[10] = Cp866(" ║ [■] UTILS" + std::string(65, ' ') + "║");
  expected.insert(expected.begin() + 11, Cp866(" ║ [∙] Description Not Available" + std::string(45, ' ') + "║"));
  expected[1] = Cp866(" ║ [■] NODELIST                                                              ║");
  expected.insert(expected.begin() + 2, Cp866(" ║ [∙] Network nodelists                                                     ║"));
  EXPECT_EQ(ReportLines(node.Render()), expected);
}

TEST(View3, WithoutStatisticsOnlyTheJunctionsJoinTheTables) {
  ReportFixture node;
  node.ctx.settings.View = 3;
  // Takes away the total line together with the thin rules above and below it, so a table runs
  // straight into the top of the next box.
  node.ctx.settings.AftFEStat = false;
  node.ctx.settings.ShowADesc = false;
  node.Add("ONE", "A.ZIP", 1, {"First"});
  node.Add("TWO", "B.ZIP", 2, {"Second"});
  EXPECT_EQ(node.Render(), Cp866(R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] ONE                                                                   ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│A.ZIP       │         1│First
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ║ [■] TWO                                                                   ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│B.ZIP       │         2│Second
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"));
}

TEST(View3, TitleFieldsAreFilledOrCut) {
  // Lengths on both sides of the style 1 limits: 22 columns for the tag and 43 for the
  // description. "Short" is filled with a space and 37 dots, 42 characters get one space and no
  // dot, and 44 lose the last one.
  const std::string tag21(21, 'A'), tag22(22, 'B'), desc42(42, 'd'), desc44(44, 'e');
  struct Case {
    // Style 2 has the row to itself, so its case uses a tag of 70 characters, which reaches the
    // border uncut.
    std::uint8_t header;
    std::string area, desc;
    std::string title;
  } cases[] = {
      {1, tag21, "Short", " ║ [■] " + tag21 + " [ Short " + Repeat(".", 37) + " ] ║"},
      {1, tag22, "Short", " ║ [■] " + tag22 + "[ Short " + Repeat(".", 37) + " ] ║"},
      {1, "NET", desc42, " ║ [■] NET                   [ " + desc42 + "  ] ║"},
      {1, "NET", desc44, " ║ [■] NET                   [ " + desc44.substr(0, 43) + " ] ║"},
      {2, std::string(70, 'L'), desc44, " ║ [■] " + std::string(70, 'L') + "║"},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    node.ctx.settings.View = 3;
    node.ctx.settings.Header = c.header;
    node.Support("areadesc.fch", c.area + " " + c.desc + "\r\n");
    node.Add(c.area, "F.ZIP", 1, {"x"});
    // Index 1 is the title row in both styles, below the top border.
    EXPECT_EQ(ReportLines(node.Render())[1], Cp866(c.title)) << c.area << " " << c.desc;
  }
}

// The description is never fitted: under CUTDESC the whole first line stands
// on the file line; a piece of 51 characters makes a line of 78. Wide numbers
// move the rest of their line right.
TEST(View3, UnfittedDescriptionsAndWideNumbers) {
  // 60 + 1 + 19 = 80 characters with a space where the text could be wrapped, so a line that holds
  // all of it shows that no wrapping took place.
  const std::string long80 = std::string(60, 'w') + " " + std::string(19, 'z');
  const std::string exact51(51, 'e');
  ReportFixture node;
  node.ctx.settings.View = 3;
  node.ctx.settings.CutDesc = true;
  // The size has 11 characters in a 10-column field and moves the description by 1; the 13
  // characters of the next file's size move it by 3.
  node.Add("A", "LONG.TXT", 100000000, {long80, "never shown"});
  node.Add("A", "EXACT.TXT", 1000000000, {exact51});
  // Style 2 puts the tag at 1, the description at 2 and the table's top at 3. Under CutDesc each
  // file takes one line, so the files are at 4 and 5, a rule at 6 and the total at 7.
  const auto lines = ReportLines(node.Render());
  EXPECT_EQ(lines[4], Cp866(" ∙│LONG.TXT    │100,000,000│") + long80);
  EXPECT_EQ(lines[5], Cp866(" ∙│EXACT.TXT   │1,000,000,000│") + exact51);
  // 100,000,000 + 1,000,000,000; the 13 characters run one past the total's 12 columns.
  EXPECT_EQ(lines[7], Cp866("  │1,100,000,000  bytes in  2 file(s)"));

  // The same text without CutDesc: a piece of 51 is still neither split nor cut.
  ReportFixture split;
  split.ctx.settings.View = 3;
  split.Add("A", "EXACT.TXT", 1, {exact51});
  // The 27 columns before the description plus 51 make 78. The size in bytes equals the columns
  // because CP866 uses one byte for a character.
  EXPECT_EQ(ReportLines(split.Render())[4].size(), 78u);
}

// Every border character comes from the loaded set, the markers and the dot
// that begins a file line included.
TEST(View3, LoadedBorderSetRedrawsEveryBorder) {
  ReportFixture node;
  node.ctx.settings.View = 3;
  // As the letters differ, the drawing shows which position each mark comes from. J is both the
  // marker before the area description and the dot of a file line; P and Q are the junctions in
  // the rules above and below the total, F and C those where the table leaves one box and meets
  // the next.
  const std::string ascii = "ABCDEFGHIJKLMNOPQ";
  std::copy(ascii.begin(), ascii.end(), node.ctx.Border.begin());
  node.Support("areadesc.fch", "NET Nodes\r\n");
  // Wraps after "the", so the continuation line, which has a space in place of the dot, is drawn
  // too.
  node.Add("NET", "N.ZIP", 5, {"A description that is long enough to wrap onto the next line"});
  EXPECT_EQ(node.Render(), Cp866(R"(
 ABBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBD
 H [K] NET                                                                   H
 H [J] Nodes                                                                 H
 EFBBBBBBBBBBBBFBBBBBBBBBBFBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBG
 JIN.ZIP       I         5IA description that is long enough to wrap onto the
  I            I          Inext line
  LOOOOOOOOOOOOPOOOOOOOOOOPOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO
  I           5  bytes in  1 file(s)
  LOOOOOOOOOOOOQOOOOOOOOOOQOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO
 ACBBBBBBBBBBBBCBBBBBBBBBBCBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBD
 EBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBG
)"));
}

}  // namespace
}  // namespace fileroll
