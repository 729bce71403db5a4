/*
 * Pins down the exact bytes of a view 2 report: area headings, rules, file lines and continuation
 * lines. Each test sets a ReportFixture's settings and entries first and calls Render last,
 * because the text depends on both. Results are compared either whole, against text converted to
 * CP866, or line by line through ReportLines. Each case gets a fixture of its own, so no setting
 * or entry carries over to the next.
 */
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace fileroll {
namespace {

using namespace std::string_literals;
using testing::Cp866;
using testing::Cp866Marked;
using testing::ReportFixture;
using testing::ReportLines;

TEST(View2, ExampleInHeaderStyle2) {
  ReportFixture node;
  node.ctx.settings.view = 2;
  testing::AddExampleNode(node);
  EXPECT_EQ(node.Render(), Cp866Marked(R"(
|
 Area    : NODELIST                                                           |
 Comment : Network nodelists                                                  |
 ─────────────────────────────────────────────────────────────────────────────|
 NODEDIFF.A21       9,876 Weekly nodelist difference                          |
 NODELIST.Z21     123,456 Weekly nodelist of the network, issue of the week,  |
                          compressed with a common archiver                   |
 ─────────────────────────────────────────────────────────────────────────────|
 133,332         bytes in 2 file(s)                                          |
|
 Area    : UTILS                                                              |
 Comment : Description Not Available                                          |
 ─────────────────────────────────────────────────────────────────────────────|
 TOOLS12.ZIP    1,234,567 A small set of tools                                |
 ─────────────────────────────────────────────────────────────────────────────|
 1,234,567       bytes in 1 file(s)                                          |
)"));
}

// All these headings except style 1 without a description fill 78 columns, the width of the rule
// below them. In style 1 the tag has 19 columns and the description 43: 7 + 19 + 9 + 43 = 78. In
// style 2 each has its own line, with 67 columns after an 11-column label. The 20-character tag
// and the 68-character description are each one too long for the 19 and 67 columns, so they show
// where the cut falls.
TEST(View2, HeadingLinesByStyleAndAreaDescription) {
  const std::string tag20(20, 'T'), desc68(68, 'd');
  struct Case {
    std::uint8_t header;
    bool showDesc;
    std::string area, desc;
    std::vector<std::string> heading;  // between the empty line and the rule
  } cases[] = {
      {1, true, "NET", "Nodes", {" Area: NET                Comment: Nodes"s + std::string(38, ' ')}},
      {1, false, "NET", "Nodes", {" Area: NET"s + std::string(16, ' ')}},
      {1, true, tag20, desc68, {" Area: "s + tag20.substr(0, 19) + "Comment: " + desc68.substr(0, 43)}},
      {2, true, tag20, desc68,
       {" Area    : "s + tag20 + std::string(47, ' '), " Comment : "s + desc68.substr(0, 67)}},
      {2, false, "NET", "Nodes", {" Area    : NET"s + std::string(64, ' ')}},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    node.ctx.settings.view = 2;
    node.ctx.settings.headerStyle = c.header;
    node.ctx.settings.showAreaDesc = c.showDesc;
    node.Support("areadesc.fch", c.area + " "s + c.desc + "\r\n");
    node.Add(c.area, "F.ZIP", 1, {"x"});
    const auto lines = ReportLines(node.Render());
    // The loop and the check of the rule read up to index heading.size() + 1, so a shorter report
    // has to end the test here.
    ASSERT_GT(lines.size(), c.heading.size() + 1);
    EXPECT_EQ(lines[0], "");
    for (std::size_t k = 0; k < c.heading.size(); ++k) EXPECT_EQ(lines[k + 1], c.heading[k]);
    EXPECT_EQ(lines[c.heading.size() + 1], " "s + std::string(77, '\xC4'));
  }
}

// Without statistics an area ends with its rule alone; a loaded border set
// draws every rule with its fifteenth byte.
TEST(View2, RulesWithoutStatisticsAndWithALoadedRuleCharacter) {
  ReportFixture node;
  node.ctx.settings.view = 2;
  node.ctx.settings.showAreaStats = false;
  node.ctx.settings.showAreaDesc = false;
  node.ctx.borders[14] = '=';
  node.Add("ONE", "A.ZIP", 1, {"First"});
  node.Add("TWO", "B.ZIP", 2, {"Second"});
  EXPECT_EQ(node.Render(), Cp866Marked(R"(
|
 Area    : ONE                                                                |
 =============================================================================|
 A.ZIP                  1 First                                               |
 =============================================================================|
|
 Area    : TWO                                                                |
 =============================================================================|
 B.ZIP                  2 Second                                              |
 =============================================================================|
)"));
}

// A 12-character name meets the separating space; a size of 13 characters
// pushes the description two columns right; a first line of exactly 53
// characters stays whole and shows its first 52, as it does under CUTDESC.
TEST(View2, FileLineColumns) {
  const std::string line53 = std::string(40, 'a') + " "s + std::string(12, 'b');
  for (bool cut : {false, true}) {
    ReportFixture node;
    node.ctx.settings.view = 2;
    node.ctx.settings.cutDesc = cut;
    node.Add("A", "TWELVE_CHARS", 1000000000, {line53, "second line"});
    const auto lines = ReportLines(node.Render());
    // Counted from zero, a description normally starts at column 26: a blank, 12 for the name, a
    // blank, 11 for the size and a blank. The 13-character size moves it to 28, and since the
    // 52-column field keeps its width the line grows to 80.
    EXPECT_EQ(lines[4], " TWELVE_CHARS 1,000,000,000 "s + line53.substr(0, 52)) << cut;
    // With CUTDESC the second description line is dropped and the closing rule follows at once.
    // Without it the continuation starts at column 26 again, unmoved by the wide size, and is
    // padded to 11 + 41 = 52.
    EXPECT_EQ(lines[5], cut ? " "s + std::string(77, '\xC4')
                            : std::string(26, ' ') + "second line" + std::string(41, ' '));
  }
}

}  // namespace
}  // namespace fileroll
