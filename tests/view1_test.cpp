/*
 * Renders small file nodes in the box layout the fixture gives when View is left alone, and
 * compares the result with hand-drawn boxes. A test sets the options it needs on a ReportFixture,
 * adds areas and files, and calls Render. The expected text is written in UTF-8 and goes through
 * Cp866 before the comparison, so a box character counts as one byte on both sides. Some tests
 * compare the whole report; others pick single lines through ReportLines, where index 0 is the
 * first drawn line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::Repeat;
using testing::ReportFixture;
using testing::ReportLines;

// In style 1 an area is a closed box with the tag and description in its top border. The text
// column is 50 wide, yet the NODELIST.Z21 description breaks before "week,": with that word the
// piece would be exactly 50 characters and touch the right border. The first total is 9,876 +
// 123,456 = 133,332. The total of the last area stands one column further right than the one
// before it.
constexpr std::string_view kHeaderStyle1 = R"(
 ╔═ [■] NODELIST ═════════════[ Network nodelists ........................ ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Weekly nodelist difference                        ║
 ║ NODELIST.Z21    123,456 Weekly nodelist of the network, issue of the      ║
 ║                         week, compressed with a common archiver           ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 133,332        bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] UTILS ════════════════[ Description Not Available ................ ]═╗
 ║ FileName           Size Description                                       ║
 ║ TOOLS12.ZIP   1,234,567 A small set of tools                              ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234,567     bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)";

// Style 2 draws one box around the whole report. A double rule closes the title rows and also
// parts one area from the next, so the bottom border comes once, after the last area. File and
// total lines are the same as in style 1.
constexpr std::string_view kHeaderStyle2 = R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : NODELIST                                                    ║
 ║ Description : Network nodelists                                           ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Weekly nodelist difference                        ║
 ║ NODELIST.Z21    123,456 Weekly nodelist of the network, issue of the      ║
 ║                         week, compressed with a common archiver           ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 133,332        bytes in 2 file(s)                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : UTILS                                                       ║
 ║ Description : Description Not Available                                   ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ TOOLS12.ZIP   1,234,567 A small set of tools                              ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234,567     bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)";

TEST(View1, ExampleInHeaderStyle1) {
  ReportFixture node;
  node.ctx.settings.Header = 1;
  testing::AddExampleNode(node);
  EXPECT_EQ(node.Render(), Cp866(kHeaderStyle1));
}

// Header is left unset here, so this also pins style 2 as the fixture's default.
TEST(View1, ExampleInHeaderStyle2) {
  ReportFixture node;
  testing::AddExampleNode(node);
  EXPECT_EQ(node.Render(), Cp866(kHeaderStyle2));
}

// The area title line of header style 1: tag and description fields.
TEST(View1, TitleFieldsOfHeaderStyle1AreFilledOrCut) {
  // The tag field has 22 columns, and the tag is followed by a space before the border fill
  // starts. A tag of 21 plus its space fills the field exactly; one of 22 uses it up, so the
  // bracket follows with nothing between.
  const std::string tag21(21, 'A'), tag22(22, 'B');
  // The description field has 42 columns, filled with a space and then dots. "Short" takes 5 + 1 +
  // 36 dots; 41 characters leave room for just the space and no dot; 43 lose their last character.
  const std::string desc41(41, 'd'), desc43(43, 'e');
  struct Case {
    std::string area, desc;
    bool showDesc;
    // The whole expected line, 78 columns wide in each case. Without a description the border fill
    // runs on to the corner: 12 columns up to the space after NET, 65 of fill and the corner.
    std::string title;
  } cases[] = {
      {tag21, "Short", true,
       " ╔═ [■] AAAAAAAAAAAAAAAAAAAAA [ Short .................................... ]═╗"},
      {tag22, "Short", true,
       " ╔═ [■] BBBBBBBBBBBBBBBBBBBBBB[ Short .................................... ]═╗"},
      {"NET", desc41, true,
       " ╔═ [■] NET ══════════════════[ ddddddddddddddddddddddddddddddddddddddddd  ]═╗"},
      {"NET", desc43, true,
       " ╔═ [■] NET ══════════════════[ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ]═╗"},
      {"NET", "Short", false, " ╔═ [■] NET " + Repeat("═", 65) + "╗"},
  };
  for (const Case& c : cases) {
    // A new node for each case keeps the areas and the areadesc.fch of the case before out of the
    // report.
    ReportFixture node;
    node.ctx.settings.Header = 1;
    node.ctx.settings.ShowADesc = c.showDesc;
    // The description is written even when showDesc is false, so in that case the setting alone
    // must keep it out of the title.
    node.Support("areadesc.fch", c.area + " " + c.desc + "\r\n");
    node.Add(c.area, "F.ZIP", 1, {"x"});
    EXPECT_EQ(ReportLines(node.Render())[0], Cp866(c.title)) << c.area << " " << c.desc;
  }
}

// Labels and left border take 17 columns and the right border one, which leaves 60 of the 78 for
// the value. LONG is padded with 56 spaces, and a description of 61 loses one character and then
// touches the border.
TEST(View1, HeaderStyle2FitsTagAndDescriptionTo60) {
  ReportFixture node;
  node.Support("areadesc.fch", "LONG " + std::string(61, 'd') + "\r\n");
  node.Add("LONG", "F.ZIP", 1, {"x"});
  const auto lines = ReportLines(node.Render());
  // Index 0 is the top border, so the tag row is 1 and the description row 2.
  EXPECT_EQ(lines[1], Cp866(" ║ FileEcho    : LONG" + std::string(56, ' ') + "║"));
  EXPECT_EQ(lines[2], Cp866(" ║ Description : " + std::string(60, 'd') + "║"));
}

// Sizes and totals are 64-bit and never cut: a wider number moves the rest
// of its line right. The last area's total has two spaces before it.
TEST(View1, WideNumbersAreWrittenWhole) {
  ReportFixture node;
  node.ctx.settings.ShowADesc = false;
  // The size is above the signed 32-bit limit of 2,147,483,647. Its 13 characters overrun the
  // 10-column size field by 3, so the description and the right border move 3 columns. DVD.ISO is
  // expected before DISK.IMG, so the files are not sorted by name.
  node.Add("BIG", "DVD.ISO", 3221225472, {"Three gigabytes"});
  // Too large even for unsigned 32 bits, and so is the area's total: 3,221,225,472 +
  // 99,000,000,000 = 102,221,225,472.
  node.Add("BIG", "DISK.IMG", 99000000000, {"x"});
  // At 15 characters the size runs 5 columns over its field, while the same number in the total
  // line runs over by just 1, since that field has 14 columns.
  node.Add("HUGE", "ALL.TAR", 100000000000, {"y"});
  // Behind its extra leading space the last area's total has 13 columns, so these 14 characters
  // push the border by 1.
  node.Add("LAST", "SOME.TAR", 10000000000, {"z"});
  EXPECT_EQ(node.Render(), Cp866(R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : BIG                                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ DVD.ISO      3,221,225,472 Three gigabytes                                   ║
 ║ DISK.IMG     99,000,000,000 x                                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 102,221,225,472 bytes in 2 file(s)                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : HUGE                                                        ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ ALL.TAR      100,000,000,000 y                                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 100,000,000,000 bytes in 1 file(s)                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : LAST                                                        ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ SOME.TAR     10,000,000,000 z                                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  10,000,000,000 bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"));
}

TEST(View1, WithoutStatisticsTheBoxClosesRightAfterTheFiles) {
  // One drawing for each header style, in the order 1, 2. Without the total line no thin rule is
  // drawn either: style 1 goes from the last file to its bottom border, style 2 to the double rule
  // or, after the last area, to the bottom border.
  const std::string_view expected[] = {R"(
 ╔═ [■] ONE ═════════════════════════════════════════════════════════════════╗
 ║ FileName           Size Description                                       ║
 ║ A.ZIP                10 First                                             ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] TWO ═════════════════════════════════════════════════════════════════╗
 ║ FileName           Size Description                                       ║
 ║ B.ZIP                20 Second                                            ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)", R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : ONE                                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ A.ZIP                10 First                                             ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : TWO                                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ B.ZIP                20 Second                                            ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"};
  for (std::uint8_t header : {1, 2}) {
    ReportFixture node;
    node.ctx.settings.Header = header;
    node.ctx.settings.AftFEStat = false;
    // Keeps the expected boxes short: style 1 fills the title line up to the corner, and style 2
    // leaves out its Description row.
    node.ctx.settings.ShowADesc = false;
    node.Add("ONE", "A.ZIP", 10, {"First"});
    node.Add("TWO", "B.ZIP", 20, {"Second"});
    // The cast makes the message print a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(node.Render(), Cp866(expected[header - 1])) << "header " << int{header};
  }
}

// A loaded border set redraws every border character, the fill of the title
// line included, but not the dots, spaces and brackets.
TEST(View1, LoadedBorderSetRedrawsEveryBorder) {
  ReportFixture node;
  node.ctx.settings.Header = 1;
  // A different letter for each position, so a letter in the drawing tells which element of Border
  // was used: A is the top left corner, B the double horizontal line, H the double vertical one.
  // Letters inside NET, N.ZIP and the description are plain text.
  const std::string ascii = "ABCDEFGHIJKLMNOPQ";
  // Copies 17 characters without a terminating zero; Border must have room for them all.
  std::copy(ascii.begin(), ascii.end(), node.ctx.Border.begin());
  node.Support("areadesc.fch", "NET Nodes\r\n");
  // Long enough for a second line, so the borders of a continuation line are checked as well.
  node.Add("NET", "N.ZIP", 5, {"A description that is long enough to wrap onto a second line"});
  EXPECT_EQ(node.Render(), Cp866(R"(
 AB [K] NET BBBBBBBBBBBBBBBBBB[ Nodes .................................... ]BD
 H FileName           Size Description                                       H
 H N.ZIP                 5 A description that is long enough to wrap onto a  H
 H                         second line                                       H
 LOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOON
 H  5             bytes in 1 file(s)                                         H
 EBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBG
)"));
}

}  // namespace
}  // namespace fileroll
