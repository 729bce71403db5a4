// The example hub of examples/groups, run by the real binary and its one
// packet tossed by crashmail: each echo holds exactly the files of the
// areas its group takes, the point's netmail the nodelists, every file once
// in each audience and nowhere else; the next run has nothing new and
// removes every report.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_crashmail.h"
#include "e2e_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FtnMessage;
using testing::ReadFile;
using testing::RunProgram;

constexpr char kAddress[] = "2:5020/1234";

// The example's settings with PKTDIR in the tosser's inbound, as a DOS-era
// node keeps them (CR LF).
std::string NodeSettings(const std::string& inbound) {
  const std::string source = ReadFile(std::string(FILEROLL_SOURCE_DIR) + "/examples/groups/fileroll.cfg");
  std::string settings;
  for (std::size_t from = 0; from < source.size();) {
    std::size_t end = source.find('\n', from);
    if (end == std::string::npos) end = source.size();
    const std::string line = source.substr(from, end - from);
    settings += (line == "PKTDIR pkt" ? "PKTDIR " + inbound : line) + "\r\n";
    from = end + 1;
  }
  return settings;
}

struct Audience {
  const char* folder;  // the tosser's area folder
  std::vector<const char*> files;
};

// What each audience of examples/groups/fileroll.cfg takes of the node's
// thirteen new files.
const Audience kAudiences[] = {
    {"r50.files", {"DOSEDT40.ZIP", "KEYRUS37.ZIP", "NCFONT12.ZIP"}},
    {"local.files",
     {"FTNED210.ZIP", "POINTB14.ZIP", "TOSSR302.ZIP", "RESCUE24.ISO", "CRCCHK10.ZIP", "TOOLS12.ZIP"}},
    {"netmail", {"NODEDIFF.A24", "NODELIST.Z24"}},
};
const char* const kAllFiles[] = {"DOSEDT40.ZIP", "KEYRUS37.ZIP", "NCFONT12.ZIP", "FTNED210.ZIP", "POINTB14.ZIP",
                                 "TOSSR302.ZIP", "RESCUE24.ISO", "CRCCHK10.ZIP", "TOOLS12.ZIP", "NODEDIFF.A24",
                                 "NODELIST.Z24", "FIDOFAQ4.ZIP", "POLICY4R.ZIP", "MAILR151.ZIP", "R50SEG24.ZIP"};

TEST(GroupsCrashmail, EachEchoAndTheNetmailGetTheFilesOfTheirGroupOnce) {
  if (!testing::HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed";
  testing::TempDir dir;
  const std::string node = dir / "node";
  const auto made = testing::MakeExampleNode(node);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  testing::Tosser tosser(kAddress, {"R50.FILES", "LOCAL.FILES"}, {}, {"2:5020/1234.1"});
  testing::WriteFile(node + "/fileroll.cfg", NodeSettings(tosser.Inbound()));
  testing::RunOptions options = testing::In(node);
  options.environment = {{"FILEROLL_DIR", node}};

  const auto run = RunProgram({"inbound", "files", "report.txt"}, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* report : {"report.txt", "r50.txt", "local.txt", "points.txt"}) {
    EXPECT_TRUE(testing::FileExists(node + "/" + report)) << report;
  }
  // LOCAL alone has TICORIGIN YES.
  EXPECT_NE(ReadFile(node + "/local.txt").find("Origin: 2:5020/777, From: 2:5020/1"), std::string::npos);
  for (const char* report : {"report.txt", "r50.txt", "points.txt"}) {
    EXPECT_EQ(ReadFile(node + "/" + report).find("Origin: "), std::string::npos) << report;
  }
  const auto toss = tosser.Toss();
  ASSERT_EQ(toss.exitCode, 0) << toss.out << toss.err;
  EXPECT_TRUE(tosser.InboundEmpty());
  EXPECT_EQ(testing::LoggedTotal(tosser.Log(), "Bad messages"), 0);
  EXPECT_TRUE(tosser.Area("bad").empty());

  std::set<std::string> msgids;
  std::size_t messages = 0;
  for (const Audience& audience : kAudiences) {
    const std::vector<FtnMessage> area = tosser.Area(audience.folder);
    ASSERT_FALSE(area.empty()) << audience.folder;
    for (const FtnMessage& m : area) msgids.insert(testing::Msgid(m));
    messages += area.size();
    for (const char* file : kAllFiles) {
      const bool takes = std::find_if(audience.files.begin(), audience.files.end(), [file](const char* f) {
                           return std::string(f) == file;
                         }) != audience.files.end();
      EXPECT_EQ(testing::LinesWith(area, file), takes ? 1u : 0u) << file << " in " << audience.folder;
    }
  }
  EXPECT_EQ(msgids.size(), messages) << "a MSGID is used twice";
  const std::vector<FtnMessage> netmail = tosser.Area("netmail");
  EXPECT_EQ(netmail[0].to, "Point Sysop");
  EXPECT_EQ(netmail[0].subject, "Nodelists of the week");
  EXPECT_EQ(tosser.Area("r50.files")[0].subject.substr(0, 17), "New files in R50 ");

  // Nothing new: no packet, and no report is left to be posted again.
  const auto again = RunProgram({"inbound", "files", "report.txt"}, options);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(tosser.InboundEmpty());
  for (const char* report : {"report.txt", "r50.txt", "local.txt", "points.txt"}) {
    EXPECT_FALSE(testing::FileExists(node + "/" + report)) << report;
  }
}

}  // namespace
}  // namespace fileroll
