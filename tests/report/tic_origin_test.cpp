// TICORIGIN: the line of each TIC's Origin and From addresses, through the
// scan, the ordering and the report as a run takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "intake_node.h"
#include "node_report.h"
#include "report_fixture.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::Cp866Marked;
using testing::Lines;
using testing::Node;
using testing::ScanAndReport;
using testing::ReportLines;
using testing::WriteFile;

// A TIC of area NET for `file` (3 bytes, on disk) with the lines `rest`.
void Announce(Node& node, const std::string& tic, const std::string& file, const std::vector<std::string>& rest) {
  std::string text = Lines({"Area NET", "File " + file});
  for (const std::string& line : rest) text += line + "\r\n";
  node.Tic(tic, text);
  WriteFile(node.dir / "files/" + file, "abc");
}

// Four TICs: both addresses; neither; only From (its key in lower case,
// words after the address, a control byte in it); a description that wraps
// and addresses that wrap too. With `addresses` false the same TICs without
// their Origin and From lines.
void MakeNode(Node& node, bool addresses) {
  const auto with = [addresses](std::vector<std::string> lines, std::vector<std::string> own) {
    if (addresses) lines.insert(lines.end(), own.begin(), own.end());
    return lines;
  };
  node.ctx.settings.headerStyle = 1;
  WriteFile(node.dir / "exe/areadesc.fch", "NET Files of the net\r\n");
  Announce(node, "1.TIC", "A.ZIP", with({"Desc Both addresses"}, {"Origin 2:5020/1", "From 2:5020/2"}));
  Announce(node, "2.TIC", "B.ZIP", {"Desc Neither address"});
  Announce(node, "3.TIC", "C.ZIP", with({"Desc Only the sender"}, {"from 2:5020/\x07" "3 sent it on"}));
  Announce(node, "4.TIC", "D.ZIP",
           with({"Desc A description long enough to wrap in every view of the report",
                 "Desc and a second line"},
                {"ORIGIN   2:5020/1234.5678@fidonet", "From 2:5020/2345.6789@fidonet"}));
}

// The line follows the description, wrapped to its column in views 1 to 3
// and whole under the entry's line in view 0; only the addresses the TIC
// has; none for a TIC without them.
TEST(TicOrigin, EveryViewShowsTheAddressesAfterTheDescription) {
  const struct {
    std::uint8_t view;
    std::string_view golden;
  } cases[] = {
      {0, R"(
        NET................................  A.ZIP                   3
          Origin: 2:5020/1, From: 2:5020/2
        NET................................  B.ZIP                   3
        NET................................  C.ZIP                   3
          From: 2:5020/ 3
        NET................................  D.ZIP                   3
          Origin: 2:5020/1234.5678@fidonet, From: 2:5020/2345.6789@fidonet
)"},
      {1, R"(
 ╔═ [■] NET ══════════════════[ Files of the net ......................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ A.ZIP                 3 Both addresses                                    ║
 ║                         Origin: 2:5020/1, From: 2:5020/2                  ║
 ║ B.ZIP                 3 Neither address                                   ║
 ║ C.ZIP                 3 Only the sender                                   ║
 ║                         From: 2:5020/ 3                                   ║
 ║ D.ZIP                 3 A description long enough to wrap in every view   ║
 ║                         of the report                                     ║
 ║                         and a second line                                 ║
 ║                         Origin: 2:5020/1234.5678@fidonet, From:           ║
 ║                         2:5020/2345.6789@fidonet                          ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  12            bytes in 4 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
      {2, R"(
|
 Area: NET                Comment: Files of the net                           |
 ─────────────────────────────────────────────────────────────────────────────|
 A.ZIP                  3 Both addresses                                      |
                          Origin: 2:5020/1, From: 2:5020/2                    |
 B.ZIP                  3 Neither address                                     |
 C.ZIP                  3 Only the sender                                     |
                          From: 2:5020/ 3                                     |
 D.ZIP                  3 A description long enough to wrap in every view of  |
                          the report                                          |
                          and a second line                                   |
                          Origin: 2:5020/1234.5678@fidonet, From:             |
                          2:5020/2345.6789@fidonet                            |
 ─────────────────────────────────────────────────────────────────────────────|
 12              bytes in 4 file(s)                                          |
)"},
      {3, R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NET                   [ Files of the net .......................... ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│A.ZIP       │         3│Both addresses
  │            │          │Origin: 2:5020/1, From: 2:5020/2
 ∙│B.ZIP       │         3│Neither address
 ∙│C.ZIP       │         3│Only the sender
  │            │          │From: 2:5020/ 3
 ∙│D.ZIP       │         3│A description long enough to wrap in every view of
  │            │          │the report
  │            │          │and a second line
  │            │          │Origin: 2:5020/1234.5678@fidonet, From:
  │            │          │2:5020/2345.6789@fidonet
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │          12  bytes in  4 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
  };
  for (const auto& c : cases) {
    Node node;
    MakeNode(node, true);
    node.ctx.settings.view = c.view;
    node.ctx.settings.showTicOrigin = true;
    ReportCopy copy;
    const std::string report = ScanAndReport(node, &copy);
    EXPECT_EQ(report, Cp866Marked(c.golden)) << "view " << int{c.view};
    // A post splits the report between entries only: an entry's addresses
    // stay in its message.
    EXPECT_FALSE(copy.breaks.empty());
    for (const BreakMark& mark : copy.breaks) {
      const std::string_view next = std::string_view(report).substr(mark.at);
      EXPECT_EQ(next.substr(0, next.find("\r\n")).find("From: "), std::string_view::npos)
          << "a break before an address line in view " << int{c.view};
    }
  }
}

// CUTDESC and CSIZE limit the description, never the addresses: with
// CUTDESC the file line holds the first description line and the addresses
// follow, wrapped; the addresses use up none of CSIZE's continuation lines.
TEST(TicOrigin, CutDescAndCsizeLimitTheDescriptionOnly) {
  const struct {
    std::uint8_t view;
    bool cutDesc;
    std::uint16_t continuationLimit;
    std::vector<std::string> lines;  // of D.ZIP
  } cases[] = {
      {1, true, 0,
       {" ║ D.ZIP                 3 A description long enough to wrap in every view of║",
        " ║                         Origin: 2:5020/1234.5678@fidonet, From:           ║",
        " ║                         2:5020/2345.6789@fidonet                          ║"}},
      {1, false, 1,
       {" ║ D.ZIP                 3 A description long enough to wrap in every view   ║",
        " ║                         of the report                                     ║",
        " ║                         Origin: 2:5020/1234.5678@fidonet, From:           ║",
        " ║                         2:5020/2345.6789@fidonet                          ║"}},
      {3, true, 0,
       {" ∙│D.ZIP       │         3│A description long enough to wrap in every view of the report",
        "  │            │          │Origin: 2:5020/1234.5678@fidonet, From:",
        "  │            │          │2:5020/2345.6789@fidonet"}},
      {3, false, 2,
       {" ∙│D.ZIP       │         3│A description long enough to wrap in every view of",
        "  │            │          │the report",
        "  │            │          │and a second line",
        "  │            │          │Origin: 2:5020/1234.5678@fidonet, From:",
        "  │            │          │2:5020/2345.6789@fidonet"}},
  };
  for (const auto& c : cases) {
    Node node;
    MakeNode(node, true);
    node.ctx.settings.view = c.view;
    node.ctx.settings.cutDesc = c.cutDesc;
    node.ctx.settings.continuationLimit = c.continuationLimit;
    node.ctx.settings.showTicOrigin = true;
    const std::vector<std::string> lines = ReportLines(ScanAndReport(node));
    const auto d = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("D.ZIP") != std::string::npos; });
    ASSERT_GE(lines.end() - d, static_cast<std::ptrdiff_t>(c.lines.size() + 1)) << int{c.view};
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(d[static_cast<std::ptrdiff_t>(k)], Cp866(c.lines[k]))
          << "view " << int{c.view} << " cutDesc " << c.cutDesc << " csize " << c.continuationLimit;
    }
    // The area's statistics follow.
    EXPECT_NE(d[static_cast<std::ptrdiff_t>(c.lines.size())].find(Cp866("─")), std::string::npos);
  }
}

// Without TICORIGIN for the report every view is what the same TICs
// without Origin and From lines give, also when only a group shows them
// (the scan then keeps them, for that group's report).
TEST(TicOrigin, WithoutTheSwitchTheReportIsAsBefore) {
  for (const std::uint8_t view : {0, 1, 2, 3}) {
    for (const bool groupShows : {false, true}) {
      Node bare;
      MakeNode(bare, false);
      bare.ctx.settings.view = view;
      Node node;
      MakeNode(node, true);
      node.ctx.settings.view = view;
      if (groupShows) {
        GroupSettings group;
        group.name = "R50";
        group.showTicOrigin = true;
        node.ctx.settings.groups.push_back(group);
      }
      EXPECT_EQ(ScanAndReport(node), ScanAndReport(bare))
          << "view " << int{view} << (groupShows ? ", a group shows them" : "");
    }
  }
}

}  // namespace
}  // namespace fileroll
