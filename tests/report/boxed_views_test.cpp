// The boxed views, 1 and 3: the title fields of an area, the borders a
// loaded border set draws, and how areas close without their statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::Repeat;
using testing::ReportFixture;
using testing::ReportLines;

// An area's title lines in each style, its tag and description filled out
// to their fields or cut: from line `first` on, the report shows `lines`.
TEST(BoxedViews, TitleFieldsAreFilledOrCut) {
  // The lengths sit on either side of each field's limit. A tag gets 22 columns in header style 1;
  // a description gets 42 in view 1 and 43 in view 3. In header style 2, view 1 gives both 60
  // columns, and view 3 gives the tag 70. The inside of the box comes to 75 columns each time: in
  // view 1, 6 before the tag, 22 for it, 2 for the bracket, 42 for the description and 3 to close.
  const std::string tag21(21, 'A'), tag22(22, 'B');
  const std::string desc41(41, 'd'), desc42(42, 'd'), desc43(43, 'e'), desc44(44, 'e'), desc61(61, 'd');
  struct Case {
    std::uint8_t view, header;
    bool showDesc;
    std::string area, desc;
    // It is 0 where the title is set into the top border itself, as in view 1 with header style 1,
    // and 1 where a plain border line comes first.
    std::size_t first;
    std::vector<std::string> lines;
  } cases[] = {
      {1, 1, true, tag21, "Short", 0,
       {" ╔═ [■] AAAAAAAAAAAAAAAAAAAAA [ Short .................................... ]═╗"}},
      {1, 1, true, tag22, "Short", 0,
       {" ╔═ [■] BBBBBBBBBBBBBBBBBBBBBB[ Short .................................... ]═╗"}},
      {1, 1, true, "NET", desc41, 0,
       {" ╔═ [■] NET ══════════════════[ ddddddddddddddddddddddddddddddddddddddddd  ]═╗"}},
      {1, 1, true, "NET", desc43, 0,
       {" ╔═ [■] NET ══════════════════[ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ]═╗"}},
      {1, 1, false, "NET", "Short", 0,
       {" ╔═ [■] NET " + Repeat("═", 65) + "╗"}},
      {1, 2, true, "LONG", desc61, 1,
       {" ║ FileEcho    : LONG" + std::string(56, ' ') + "║", " ║ Description : " + std::string(60, 'd') + "║"}},
      {3, 1, true, tag21, "Short", 1, {" ║ [■] " + tag21 + " [ Short " + Repeat(".", 37) + " ] ║"}},
      {3, 1, true, tag22, "Short", 1, {" ║ [■] " + tag22 + "[ Short " + Repeat(".", 37) + " ] ║"}},
      {3, 1, true, "NET", desc42, 1, {" ║ [■] NET                   [ " + desc42 + "  ] ║"}},
      {3, 1, true, "NET", desc44, 1, {" ║ [■] NET                   [ " + desc44.substr(0, 43) + " ] ║"}},
      {3, 2, true, std::string(70, 'L'), desc44, 1, {" ║ [■] " + std::string(70, 'L') + "║"}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that no setting, description or file carries over from the
    // one before.
    ReportFixture node;
    node.ctx.settings.view = c.view;
    node.ctx.settings.headerStyle = c.header;
    node.ctx.settings.showAreaDesc = c.showDesc;
    // The description is supplied even when showAreaDesc is off, so its absence from that title is
    // the work of the setting and not of a missing entry.
    node.Support("areadesc.fch", c.area + " " + c.desc + "\r\n");
    node.Add(c.area, "F.ZIP", 1, {"x"});
    const auto lines = ReportLines(node.Render());
    // Has to stop the test on a short report, since the loop below indexes its lines.
    ASSERT_GE(lines.size(), c.first + c.lines.size());
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      // The pictures are written in UTF-8 and the report comes out in CP866, so they are converted
      // before they are compared.
      EXPECT_EQ(lines[c.first + k], Cp866(c.lines[k])) << "view " << int{c.view} << " header " << int{c.header}
                                                       << ": " << c.area << " " << c.desc;
    }
  }
}

// A loaded border set redraws every border character: in view 1 the fill
// of the title line too, but not the dots, spaces and brackets; in view 3
// also the markers and the dot that begins a file line.
TEST(BoxedViews, LoadedBorderSetRedrawsEveryBorder) {
  struct Case {
    std::uint8_t view, header;
    // Long enough to wrap in either view, so that the picture also covers a continuation line:
    // view 1 draws its sides with H, view 3 its column lines with I.
    std::string description;
    std::string_view expected;
  } cases[] = {
      {1, 1, "A description that is long enough to wrap onto a second line", R"(
 AB [K] NET BBBBBBBBBBBBBBBBBB[ Nodes .................................... ]BD
 H FileName           Size Description                                       H
 H N.ZIP                 5 A description that is long enough to wrap onto a  H
 H                         second line                                       H
 LOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOON
 H  5             bytes in 1 file(s)                                         H
 EBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBG
)"},
      {3, 2, "A description that is long enough to wrap onto the next line", R"(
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
)"},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    node.ctx.settings.view = c.view;
    node.ctx.settings.headerStyle = c.header;
    const std::string ascii = "ABCDEFGHIJKLMNOPQ";
    // Overwrites the first 17 characters of the set, one letter each, in the order in which the
    // set holds them.
    std::copy(ascii.begin(), ascii.end(), node.ctx.borders.begin());
    node.Support("areadesc.fch", "NET Nodes\r\n");
    node.Add("NET", "N.ZIP", 5, {c.description});
    EXPECT_EQ(node.Render(), Cp866(c.expected)) << "view " << int{c.view};
  }
}

// Without statistics, view 1 closes an area's box right after its files;
// in view 3 only the junctions join one area's table to the next.
TEST(BoxedViews, WithoutStatisticsAnAreaEndsWithItsFiles) {
  // In view 1 the header style decides how areas meet. Style 1 closes each box and opens a new
  // one; style 2 keeps one box for both areas, with a ╟ ╢ line between them, and draws ╚ once at
  // the end. In view 3 the line ╔╧ closes the columns of one area and is at once the top of the
  // next title box. After the last area no title follows, so the bottom border comes right under
  // it.
  struct Case {
    std::uint8_t view, header;
    // One size for each area's single file: the first goes to A.ZIP, the second to B.ZIP.
    std::int64_t sizes[2];
    std::string_view expected;
  } cases[] = {
      {1, 1, {10, 20}, R"(
 ╔═ [■] ONE ═════════════════════════════════════════════════════════════════╗
 ║ FileName           Size Description                                       ║
 ║ A.ZIP                10 First                                             ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] TWO ═════════════════════════════════════════════════════════════════╗
 ║ FileName           Size Description                                       ║
 ║ B.ZIP                20 Second                                            ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
      {1, 2, {10, 20}, R"(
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
)"},
      {3, 2, {1, 2}, R"(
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
)"},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    node.ctx.settings.view = c.view;
    node.ctx.settings.headerStyle = c.header;
    node.ctx.settings.showAreaStats = false;
    // No descriptions are supplied here either, so the titles hold the tag alone and view 3's
    // title box is a single line high.
    node.ctx.settings.showAreaDesc = false;
    // The areas are added in the order in which they are expected. That is also their alphabetical
    // order, so the test does not tell the two apart.
    node.Add("ONE", "A.ZIP", c.sizes[0], {"First"});
    node.Add("TWO", "B.ZIP", c.sizes[1], {"Second"});
    EXPECT_EQ(node.Render(), Cp866(c.expected)) << "view " << int{c.view} << " header " << int{c.header};
  }
}

}  // namespace
}  // namespace fileroll
