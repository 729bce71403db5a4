// A report split into the messages of a post: each part reads whole on its
// own, its box closed where it ends and its area's heading written again,
// marked as continued, where it begins within an area. The report file
// stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "post/message_text.h"
#include "post/report_split.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866Marked;
using testing::ReportFixture;
using testing::ReportLines;

// Parts puts this line between the parts, so the goldens below show where each cut falls. It
// belongs to no part's own text.
constexpr std::string_view kSeparator = "--- part\r\n";

// Two areas of two entries each; the second area has no line in
// areadesc.fch and its first entry wraps.
void AddNode(ReportFixture& node, std::uint8_t view, std::uint8_t header) {
  // The view picks the layout of the whole report, and the header style picks between the two
  // headings that view 1 is tested with below. Both must be set before the report is rendered.
  node.ctx.settings.view = view;
  node.ctx.settings.headerStyle = header;
  node.Support("header.tpl", "NEW FILES\r\n");
  // The count comes out as 4 for the four entries added below. This line closes the last part
  // only, as "NEW FILES" opens only the first.
  node.Support("end.tpl", "@@@@FILES2 files\r\n");
  node.Support("areadesc.fch", "NODELIST Network nodelists\r\n");
  // The sizes give the totals in the goldens: 9,876 + 123,456 = 133,332 for NODELIST and 1,234,567
  // + 5 = 1,234,572 for UTILS.
  node.Add("NODELIST", "NODEDIFF.A21", 9876, {"Weekly nodelist difference"});
  node.Add("NODELIST", "NODELIST.Z21", 123456, {"Weekly nodelist"});
  node.Add("UTILS", "TOOLS12.ZIP", 1234567, {"A small set of tools, long enough to wrap onto a second line"});
  node.Add("UTILS", "UNZIP.ZIP", 5, {"Unpacker"});
}

// The parts of the report with `room` for each, parted by kSeparator.
std::string Parts(const ReportCopy& copy, std::size_t room) {
  std::string joined;
  // The offsets, break marks and texts must come from the same Render call as the bytes, since the
  // splitter cuts those bytes by them. With a room of 0 no two pieces can share a part.
  for (const Part& part : SplitReport(copy.bytes, copy.headerEnd, copy.endStart, copy.breaks, copy.texts, room)) {
    // A separator goes only between parts, so a report that stays in one part comes back as that
    // part's text alone and can be compared with the report itself.
    if (!joined.empty()) joined += kSeparator;
    joined += PartLines(copy.bytes, part);
  }
  return joined;
}

// This view has no box and no heading, and each line names its own area. A cut therefore adds
// nothing: there are no closing lines and no "(continued)", even between the two entries of one
// area.
constexpr std::string_view kView0 = R"(
NEW FILES
        NODELIST...........................  NODEDIFF.A21        9,876
--- part
        NODELIST...........................  NODELIST.Z21      123,456
--- part
        UTILS..............................  TOOLS12.ZIP     1,234,567
--- part
        UTILS..............................  UNZIP.ZIP               5
4 files
)";

// The mark takes the place of filler dots, so the right border keeps its column: "(continued) " is
// 12 characters, and the 16 dots after "Description Not Available" become 4. The totals stand only
// in the part that ends the area and count the whole area: the second part shows 133,332 bytes in
// 2 files though it holds one file of 123,456.
constexpr std::string_view kView1Header1 = R"(
NEW FILES
 ╔═ [■] NODELIST ═════════════[ Network nodelists ........................ ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Weekly nodelist difference                        ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═ [■] NODELIST ═════════════[ Network nodelists (continued) ............ ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODELIST.Z21    123,456 Weekly nodelist                                   ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 133,332        bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═ [■] UTILS ════════════════[ Description Not Available ................ ]═╗
 ║ FileName           Size Description                                       ║
 ║ TOOLS12.ZIP   1,234,567 A small set of tools, long enough to wrap onto a  ║
 ║                         second line                                       ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═ [■] UTILS ════════════════[ Description Not Available (continued) .... ]═╗
 ║ FileName           Size Description                                       ║
 ║ UNZIP.ZIP             5 Unpacker                                          ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234,572     bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
4 files
)";

// The heading here is several lines long and is repeated in full, down to the row of column names.
// The mark goes on the description line and uses up padding blanks, while the FileEcho line stays
// unchanged so that the tag reads the same in every part.
constexpr std::string_view kView1Header2 = R"(
NEW FILES
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : NODELIST                                                    ║
 ║ Description : Network nodelists                                           ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Weekly nodelist difference                        ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : NODELIST                                                    ║
 ║ Description : Network nodelists (continued)                               ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ NODELIST.Z21    123,456 Weekly nodelist                                   ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 133,332        bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : UTILS                                                       ║
 ║ Description : Description Not Available                                   ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ TOOLS12.ZIP   1,234,567 A small set of tools, long enough to wrap onto a  ║
 ║                         second line                                       ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : UTILS                                                       ║
 ║ Description : Description Not Available (continued)                       ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ UNZIP.ZIP             5 Unpacker                                          ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234,572     bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
4 files
)";

// A part cut within an area ends with the rule alone, while one that ends its area has the totals
// line after that rule. The blank line above the heading is part of what is repeated, so a
// continued part begins with it too.
constexpr std::string_view kView2 = R"(
NEW FILES

 Area    : NODELIST                                                           |
 Comment : Network nodelists                                                  |
 ─────────────────────────────────────────────────────────────────────────────
 NODEDIFF.A21       9,876 Weekly nodelist difference                          |
 ─────────────────────────────────────────────────────────────────────────────
--- part

 Area    : NODELIST                                                           |
 Comment : Network nodelists (continued)                                      |
 ─────────────────────────────────────────────────────────────────────────────
 NODELIST.Z21     123,456 Weekly nodelist                                     |
 ─────────────────────────────────────────────────────────────────────────────
 133,332         bytes in 2 file(s)                                          |
--- part

 Area    : UTILS                                                              |
 Comment : Description Not Available                                          |
 ─────────────────────────────────────────────────────────────────────────────
 TOOLS12.ZIP    1,234,567 A small set of tools, long enough to wrap onto a    |
                          second line                                         |
 ─────────────────────────────────────────────────────────────────────────────
--- part

 Area    : UTILS                                                              |
 Comment : Description Not Available (continued)                              |
 ─────────────────────────────────────────────────────────────────────────────
 UNZIP.ZIP              5 Unpacker                                            |
 ─────────────────────────────────────────────────────────────────────────────
 1,234,572       bytes in 2 file(s)                                          |
4 files
)";

// The two lines that close the box follow the last entry directly when the cut is within an area,
// and follow the block of totals when the area is complete. As in view 1, the mark replaces dots,
// here 25 of them becoming 13 after "Network nodelists".
constexpr std::string_view kView3Header1 = R"(
NEW FILES
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NODELIST              [ Network nodelists ......................... ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│NODEDIFF.A21│     9,876│Weekly nodelist difference
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NODELIST              [ Network nodelists (continued) ............. ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│NODELIST.Z21│   123,456│Weekly nodelist
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │     133,332  bytes in  2 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] UTILS                 [ Description Not Available ................. ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│TOOLS12.ZIP │ 1,234,567│A small set of tools, long enough to wrap onto a
  │            │          │second line
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
--- part
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] UTILS                 [ Description Not Available (continued) ..... ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│UNZIP.ZIP   │         5│Unpacker
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │   1,234,572  bytes in  2 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
4 files
)";

// With no room every entry is a part of its own, so that each kind of break
// is cut: within an area, where the next part repeats the heading marked as
// continued and this one gets the box's closing lines, and between areas,
// where a part ends as the report's end would and the next begins as the
// report's first area does. The report is what it is without a post.
TEST(PacketParts, EachPartIsAWholeBoxInEveryView) {
  // View 1 comes twice because its two header styles lay out the heading differently, and so
  // differ in what a continued part must repeat and where the mark goes.
  const struct {
    std::uint8_t view, header;
    std::string_view golden;
  } cases[] = {
      {0, 2, kView0}, {1, 1, kView1Header1}, {1, 2, kView1Header2}, {2, 2, kView2}, {3, 1, kView3Header1},
  };
  for (const auto& c : cases) {
    // AddNode adds its four entries on each call, so a fixture shared between the cases would be
    // given them again.
    ReportFixture node;
    AddNode(node, c.view, c.header);
    const std::string alone = node.Render();
    ReportCopy copy;
    // Asking for the copy must not change the report. Both renders use the same fixture, so this
    // also fails if the first one leaves something behind that alters the second.
    EXPECT_EQ(node.Render(&copy), alone) << int{c.view};
    // Four entries give four parts and three separators. The report's header goes with the first
    // entry and its end with the last, rather than making parts of their own.
    EXPECT_EQ(Parts(copy, 0), Cp866Marked(c.golden)) << "view " << int{c.view} << " header " << int{c.header};
    // A report that fits is one part: the report itself.
    EXPECT_EQ(Parts(copy, TextLength(copy.bytes)), alone) << int{c.view};
  }
}

// Whatever the room, a part of more than one piece fits it with the
// heading it repeats and the closing lines it gets; only a piece that is
// too long alone makes a longer part.
TEST(PacketParts, APartOfSeveralPiecesFitsItsRoomWithItsHeadingAndClosingLines) {
  for (const std::uint8_t view : {std::uint8_t{1}, std::uint8_t{3}}) {
    ReportFixture node;
    AddNode(node, view, 1);
    ReportCopy copy;
    // Only the copy is wanted here; that the report itself is unchanged by it is checked above.
    node.Render(&copy);
    // Every room is tried, from one that holds nothing to one that holds the whole report, so each
    // point where one more piece just fits, or misses by one, is passed.
    for (std::size_t room = 0; room <= TextLength(copy.bytes); ++room) {
      for (const Part& part :
           SplitReport(copy.bytes, copy.headerEnd, copy.endStart, copy.breaks, copy.texts, room)) {
        // A part holds several pieces when a break lies strictly inside it; a break at its begin
        // or end is where it was cut. For a part from 100 to 300 with breaks at 100, 200 and 300,
        // only the one at 200 counts.
        const bool pieces = std::any_of(copy.breaks.begin(), copy.breaks.end(), [&part](const BreakMark& mark) {
          return mark.at > part.begin && mark.at < part.end;
        });
        // A single piece cannot be cut further, so it may rightly exceed the room, as every part
        // does when the room is 0.
        if (!pieces) continue;
        // The length is taken from the finished lines, with the repeated heading and the closing
        // lines in it. The span from begin to end covers only the report's own bytes and would
        // hide an overrun caused by those additions.
        ASSERT_LE(TextLength(PartLines(copy.bytes, part)), room) << "view " << int{view};
      }
    }
  }
}

// Without descriptions in the headings the tag carries the mark.
TEST(PacketParts, WithoutAreaDescriptionsTheTagIsMarkedAsContinued) {
  ReportFixture node;
  AddNode(node, 1, 1);
  // Set after AddNode, which leaves this setting alone, and before Render, which lays out the
  // headings.
  node.ctx.settings.showAreaDesc = false;
  ReportCopy copy;
  node.Render(&copy);
  // A room of 0 forces a cut between the two NODELIST entries, which is what makes a continued
  // heading appear at all.
  const std::vector<std::string> lines = ReportLines(Parts(copy, 0));
  // With no description the border fills the rest of the line: 29 characters up to the blank after
  // the mark, 48 of border and the corner make 78, the width of the box's other lines.
  const std::string marked = testing::Cp866(" ╔═ [■] NODELIST (continued) " + testing::Repeat("═", 48) + "╗");
  // Exactly one: NODELIST is cut once, so its first heading must stay unmarked and its second must
  // carry the mark. A count of 2 would mean that the first was marked as well.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), marked), 1);
}

}  // namespace
}  // namespace fileroll
