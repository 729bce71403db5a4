/*
 * Checks view 0, which prints one line per file without frames or descriptions, by comparing whole
 * rendered reports. One test sets the list between an opening and a closing template, the other
 * renders single entries to fix the columns.
 */
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Cp866Marked;
using testing::ReportFixture;
using testing::ReportLines;

// The plain list framed by both templates; the opening one leaves the totals
// macros alone, the closing one shows the totals and the free space.
TEST(View0, PlainListBetweenTheTemplates) {
  ReportFixture node;
  node.ctx.settings.view = 0;
  node.Support("header.tpl", "New files, @@@@DAYWK2 @@@@@@DATE @@@@TIME\r\n\r\n@@@@FILES2 so far\r\n");
  node.Support("end.tpl", "@@@@FILES2 files, @@@@FSIZE2 bytes; @@@@DISK2@ KB free\r\n");
  // The three sizes add up to the closing line's total: 9,876 + 123,456 + 1,234,567 = 1,367,899.
  testing::AddExampleNode(node);
  EXPECT_EQ(node.Render(), Cp866Marked(R"(
New files, Wednesday 06/03/2024 09:05:07
|
@@@@FILES2 so far
        NODELIST...........................  NODEDIFF.A21        9,876
        NODELIST...........................  NODELIST.Z21      123,456
        UTILS..............................  TOOLS12.ZIP     1,234,567
3 files, 1,367,899 bytes; 1,024,000 KB free
)"));
}

TEST(View0, LineColumns) {
  // An area name of 36 characters is cut to 35, and shorter ones are filled with dots. Sizes are
  // aligned to the right, but 1,000,000,000 needs 13 characters and makes its line one column
  // longer than the others.
  struct Case {
    std::string area, file;
    std::int64_t size;
    std::string line;
  } cases[] = {
      {"NODEDIFF", "NODEDIFF.A23", 1234567,
       "        NODEDIFF...........................  NODEDIFF.A23    1,234,567"},
      {std::string(36, 'A'), "TWELVE.CHARS", 0,
       "        " + std::string(35, 'A') + "  TWELVE.CHARS            0"},
      {"BIG", "DVD.ISO", 1000000000,
       "        BIG................................  DVD.ISO      1,000,000,000"},
      {"NEG", "GONE.ZIP", -100000,
       "        NEG................................  GONE.ZIP        -,100,000"},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    node.ctx.settings.view = 0;
    node.Add(c.area, c.file, c.size, {"unused"});
    EXPECT_EQ(ReportLines(node.Render()), std::vector<std::string>{c.line}) << c.file;
  }
}

}  // namespace
}  // namespace fileroll
