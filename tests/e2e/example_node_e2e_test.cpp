// The bundled example node does what the README says of it: of its 16 TICs
// 13 are reported, one waits for its file, one is of a hidden area and one
// was reported before; the hidden one is recorded, the waiting one is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::ReadFile;
using testing::RunProgram;

TEST(ExampleNode, ReportsWhatTheReadmeSaysAndNothingTheSecondTime) {
  testing::TempDir dir;
  const std::string node = dir / "node";
  const auto made = testing::MakeExampleNode(node);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::filesystem::copy_file(testing::BinaryPath(), node + "/fileroll");
  testing::RunOptions options = testing::In(node);
  options.program = node + "/fileroll";

  const auto first = RunProgram({"inbound", "files", "report.txt"}, options);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "\r\n");  // fileroll.cfg was found
  const std::string report = ReadFile(node + "/report.txt");
  for (const char* reported :
       {"NODEDIFF.A24", "NODELIST.Z24", "FTNED210.ZIP", "TOSSR302.ZIP", "POINTB14.ZIP", "KEYRUS37.ZIP",
        "DOSEDT40.ZIP", "NCFONT12.ZIP", "FIDOFAQ4.ZIP", "POLICY4R.ZIP", "RESCUE24.ISO", "TOOLS12.ZIP",
        "CRCCHK10.ZIP", "734,003,200", "In all 13 new file(s)"}) {
    EXPECT_NE(report.find(reported), std::string::npos) << reported;
  }
  for (const char* left : {"MAILR151.ZIP", "R50SEG24.ZIP", "NODEDIFF.A17"}) {
    EXPECT_EQ(report.find(left), std::string::npos) << left;
  }
  const std::string seen = ReadFile(node + "/fileroll.dup");
  EXPECT_NE(seen.find("5C1A000D\r\n"), std::string::npos);  // hidden, recorded
  EXPECT_EQ(seen.find("5C1A0005"), std::string::npos);      // held
  EXPECT_EQ(seen.substr(0, 30), "5C19FF7E\r\n5C19FF7F\r\n5C19FF80\r\n");
  EXPECT_EQ(seen.size(), 30u + 14u * 10u);

  const auto second = RunProgram({"inbound", "files", "report.txt"}, options);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_FALSE(testing::FileExists(node + "/report.txt"));
}

}  // namespace
}  // namespace fileroll
