/*
 * Compares whole reports in the boxed layout of view 1 with expected texts. A test changes the
 * settings of a ReportFixture, adds entries to it and calls Render; the view is left at the
 * fixture's own setting. The expected texts are written in readable box characters and pass
 * through Cp866 before the comparison, so each space and border counts.
 */
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::ReportFixture;

// Each area is a closed box with its name and description in the top border, the description
// filled up with dots. UTILS has no description and shows the fallback text. The total of NODELIST
// is 9,876 + 123,456 = 133,332.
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

// The same entries as in style 1, but all areas share one box: a double rule parts them and only
// the last area is followed by the bottom border. Name and description have lines of their own.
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

TEST(View1, ExampleInEachHeaderStyle) {
  for (const auto& [header, expected] : {std::pair{1, kHeaderStyle1}, std::pair{2, kHeaderStyle2}}) {
    // A new fixture for each style, as the example entries would otherwise be added a second time
    // to the same node.
    ReportFixture node;
    node.ctx.settings.headerStyle = static_cast<std::uint8_t>(header);
    testing::AddExampleNode(node);
    EXPECT_EQ(node.Render(), Cp866(expected)) << "header " << header;
  }
}

// Sizes and totals are 64-bit and never cut: a wider number moves the rest
// of its line right. The last area's total has two spaces before it.
TEST(View1, WideNumbersAreWrittenWhole) {
  ReportFixture node;
  // Leaves the Description line out of the area headers, so the rule follows FileEcho directly.
  node.ctx.settings.showAreaDesc = false;
  // Above 2,147,483,647, the largest signed 32-bit number. Its 13 characters in a size field of 10
  // move the description and the right border 3 places.
  node.Add("BIG", "DVD.ISO", 3221225472, {"Three gigabytes"});
  // Above the unsigned 32-bit range as well. With the entry before it the area's total is
  // 102,221,225,472, so the sum needs 64 bits too. DISK.IMG stays behind DVD.ISO in the expected
  // text: entries are rendered in the order they were added, not sorted.
  node.Add("BIG", "DISK.IMG", 99000000000, {"x"});
  // 15 characters, 5 more than the size field holds. As a total it is one wider than the 14 places
  // before "bytes", so that line moves by 1.
  node.Add("HUGE", "ALL.TAR", 100000000000, {"y"});
  // The total of 14 characters would just fit, but the extra space of the last area makes it 15,
  // so this line moves by 1 as well.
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

}  // namespace
}  // namespace fileroll
