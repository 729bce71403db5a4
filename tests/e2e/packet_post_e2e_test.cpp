// The real program posting into an echo: its settings refused before
// anything is written, a large report split into numbered parts that
// crashmail tosses into the echo, new MSGIDs on every run, and nothing at
// all written to a packet folder without a PKTDIR line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e_crashmail.h"
#include "e2e_node.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::FtnMessage;
using testing::Lines;
using testing::ReadFile;

constexpr char kAddress[] = "2:5020/1234";

// The keys of a post from kAddress into NEWFILES through `pktDir`.
std::string PostKeys(const std::string& pktDir) {
  return Lines({"PKTDIR " + pktDir, "ECHO NEWFILES", std::string("ADDRESS ") + kAddress, "ORIGIN Test node"});
}

// A node with a seen-list, last week's report and three new TICs.
void SmallNode(const E2eNode& node, const std::string& settings) {
  node.Support("fileroll.cfg", settings);
  node.Support("header.tpl", "NEW FILES\r\n");
  node.Support("fileroll.dup", Lines({"OLD"}));
  node.Support("report.txt", "last week's report\r\n");
  for (const char* name : {"ALPHA", "BETA", "GAMMA"}) node.Announce(name);
}

TEST(PacketPostSettings, BadSettingsFailTheRunBeforeAnythingIsWritten) {
  E2eNode probe;
  const struct {
    const char* name;
    std::string keys;  // with `dir` for the node's folder
    std::string named;
  } cases[] = {
      {"PKTDIR without ECHO", Lines({"PKTDIR pkt", "ADDRESS 2:5020/1234"}), "fileroll.cfg: ECHO"},
      {"PKTDIR without ADDRESS", Lines({"PKTDIR pkt", "ECHO NEWFILES"}), "fileroll.cfg: ADDRESS"},
      {"an ADDRESS without a node", Lines({"PKTDIR pkt", "ECHO NEWFILES", "ADDRESS 2:5020"}),
       "fileroll.cfg: ADDRESS \"2:5020\""},
      {"an ADDRESS with a domain", Lines({"PKTDIR pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234@fidonet"}),
       "fileroll.cfg: ADDRESS \"2:5020/1234@fidonet\""},
      {"a MSGSIZE too small", PostKeys("pkt") + Lines({"MSGSIZE 100"}), "fileroll.cfg: MSGSIZE \"100\""},
      {"an ECHO too long for a tosser", Lines({"PKTDIR pkt", "ECHO " + std::string(80, 'E'), "ADDRESS 2:5020/1234"}),
       "fileroll.cfg: ECHO is longer than 79 bytes"},
      {"a PKTDIR that is missing", PostKeys("nowhere"), "nowhere/: No such file or directory"},
      {"a PKTDIR that is a file", PostKeys("afile"), "afile/: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    E2eNode node;
    testing::MakeDir(node.dir / "pkt");
    node.Support("afile", "a file\r\n");
    SmallNode(node, "VIEW 1\r\n" + c.keys);
    const std::vector<std::string> before = testing::Litter(node);
    const testing::ProgramResult run = node.Run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("fileroll: ")) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(FileExists(node.Report()));
    EXPECT_EQ(ReadFile(node.Dup()), Lines({"OLD"}));
    EXPECT_EQ(testing::FolderNames(node.dir / "pkt"), std::vector<std::string>{});
    // Nothing new beside the program either: no serials, no journal.
    std::vector<std::string> after = testing::Litter(node);
    after.push_back("report.txt");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
}

TEST(PacketPostSettings, WithoutAPktDirLineNothingIsWrittenToAPacketFolder) {
  E2eNode plain, keys;
  SmallNode(plain, "VIEW 2\r\n");
  // Every other key of the post, PKTDIR alone left out.
  SmallNode(keys, "VIEW 2\r\n" + Lines({"ECHO NEWFILES", "ADDRESS 2:5020/1234", "FROM Sysop", "MSGSIZE 5000"}));
  testing::MakeDir(keys.dir / "pkt");
  for (const E2eNode* node : {&plain, &keys}) {
    const testing::ProgramResult run = node->Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  EXPECT_EQ(testing::FolderNames(keys.dir / "pkt"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(keys.Report()), ReadFile(plain.Report()));
  EXPECT_EQ(ReadFile(keys.Dup()), ReadFile(plain.Dup()));
  EXPECT_EQ(testing::Litter(keys), (std::vector<std::string>{"fileroll.cfg", "fileroll.dup", "header.tpl", "pkt",
                                                              "report.txt"}));
}

class PacketPostCrashmail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
  }

  // Runs the node, tosses what it posted; every message goes into the echo.
  void RunAndToss(const E2eNode& node, const testing::Tosser& tosser) {
    const testing::ProgramResult run = node.Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const testing::ProgramResult toss = tosser.Toss();
    ASSERT_EQ(toss.exitCode, 0) << toss.out << toss.err;
    EXPECT_TRUE(tosser.InboundEmpty());
  }

  void ExpectNothingBad(const testing::Tosser& tosser) {
    const std::string log = tosser.Log();
    EXPECT_EQ(testing::LoggedTotal(log, "Bad messages"), 0) << log;
    EXPECT_EQ(testing::LoggedTotal(log, "Duplicate messages"), 0) << log;
    EXPECT_TRUE(tosser.Area("bad").empty());
    EXPECT_TRUE(tosser.Area("default").empty());
  }
};

// Each part reads whole on its own: in views 1 and 3 its body begins with a
// box's top edge (0xC9 after the indent), ends with a bottom edge (0xC8)
// and holds as many of one as of the other; in view 2 it begins with an
// area's heading. Its lines are the report's but for the headings written
// again as continued, and together the parts list every file once; those
// of view 0 join to the report.
TEST_F(PacketPostCrashmail, LargeReportArrivesInNumberedPartsEachAWholeBox) {
  constexpr int kTics = 600;
  for (const int view : {0, 1, 2, 3}) {
    SCOPED_TRACE("view " + std::to_string(view));
    testing::Tosser tosser(kAddress, "NEWFILES");
    E2eNode node;
    node.Support("fileroll.cfg", "VIEW " + std::to_string(view) + "\r\n" + PostKeys(tosser.Inbound()) + "MSGSIZE 4096\r\n");
    node.Support("header.tpl", "NEW FILES\r\n");
    node.Support("end.tpl", "@@@@FILES2 files\r\n");
    for (int i = 0; i < kTics; ++i) node.Announce(testing::TicBase('F', i), "AREA" + std::to_string(i % 7));
    RunAndToss(node, tosser);
    ExpectNothingBad(tosser);

    const std::vector<FtnMessage> echo = tosser.Area("echo");
    ASSERT_GT(echo.size(), 5u);
    EXPECT_EQ(testing::Logged(tosser.Log(), "Imported messages"), static_cast<long>(echo.size()));
    std::set<std::string> msgids;
    for (std::size_t k = 0; k < echo.size(); ++k) {
      EXPECT_EQ(echo[k].subject, "New files (" + std::to_string(k + 1) + '/' + std::to_string(echo.size()) + ')');
      msgids.insert(testing::Msgid(echo[k]));
    }
    EXPECT_EQ(msgids.size(), echo.size());
    const std::string report = ReadFile(node.Report());
    const std::vector<std::string> reportLines = testing::ReportLines(report);
    const std::vector<std::string> joined = testing::JoinedReport(echo, kAddress);
    std::string all;
    for (const std::string& line : joined) all += line + '\n';
    EXPECT_EQ(testing::Listed(all), testing::Listed(report));
    EXPECT_EQ(testing::Listed(report).size(), static_cast<std::size_t>(kTics));
    if (view == 0) {
      EXPECT_EQ(joined, reportLines);
    }

    const std::set<std::string> known(reportLines.begin(), reportLines.end());
    std::size_t continued = 0;
    for (std::size_t k = 0; k < echo.size(); ++k) {
      std::vector<std::string> body = testing::JoinedReport({echo[k]}, kAddress);
      if (k == 0) body.erase(body.begin());  // header.tpl
      if (k + 1 == echo.size()) body.pop_back();  // end.tpl
      ASSERT_FALSE(body.empty());
      for (const std::string& line : body) {
        const bool again = line.find("(continued)") != std::string::npos;
        continued += again ? 1 : 0;
        EXPECT_TRUE(again || known.count(line)) << "part " << k << ": " << line;
      }
      const auto edges = [&](char corner) {
        return std::count_if(body.begin(), body.end(), [&](const std::string& line) {
          return line.size() > 1 && line[0] == ' ' && line[1] == corner;
        });
      };
      if (view == 1 || view == 3) {
        EXPECT_EQ(body.front().substr(0, 2), " \xC9") << "part " << k;
        EXPECT_EQ(body.back().substr(0, 2), " \xC8") << "part " << k;
        EXPECT_EQ(edges('\xC9'), edges('\xC8')) << "part " << k;
      } else if (view == 2) {
        ASSERT_GE(body.size(), 2u);
        EXPECT_EQ(body[0], "") << "part " << k;
        EXPECT_EQ(body[1].substr(0, 6), " Area ") << "part " << k;
      }
    }
    if (view != 0) {
      EXPECT_GT(continued, 0u);
    }
  }
}

// FROM, TO, SUBJECT and ORIGIN typed in a UTF-8 editor reach the echo in
// the CP866 the CHRS kludge names, the origin line cut to 79 bytes; a 0x01
// in a TIC's description is a blank there, no kludge.
TEST_F(PacketPostCrashmail, TypedTextsAndTicTextsArriveInTheReportsSet) {
  testing::Tosser tosser(kAddress, "NEWFILES");
  E2eNode node;
  node.Support("fileroll.cfg", Lines({"VIEW 1", "PKTDIR " + tosser.Inbound(), "ECHO NEWFILES",
                                      std::string("ADDRESS ") + kAddress, "FROM Файлы узла", "TO Всем",
                                      "SUBJECT Свежие файлы", "ORIGIN Узел " + std::string(300, 'o')}));
  node.Tic("CTRL.TIC", Lines({"Area NET", "File CTRL.ZIP", "Desc one\x01PID: fake two"}));
  node.File("CTRL.ZIP", "zip");
  RunAndToss(node, tosser);
  ExpectNothingBad(tosser);

  const std::vector<FtnMessage> echo = tosser.Area("echo");
  ASSERT_EQ(echo.size(), 1u);
  const FtnMessage& m = echo[0];
  EXPECT_EQ(m.from, testing::ToCharset("Файлы узла", Charset::kCp866));
  EXPECT_EQ(m.to, testing::ToCharset("Всем", Charset::kCp866));
  EXPECT_EQ(m.subject, testing::ToCharset("Свежие файлы", Charset::kCp866));
  const std::string origin = " * Origin: " + testing::ToCharset("Узел ", Charset::kCp866) +
                             std::string(49, 'o') + " (" + kAddress + ")";
  ASSERT_EQ(origin.size(), 79u);
  EXPECT_EQ(std::count(m.lines.begin(), m.lines.end(), origin), 1);
  EXPECT_EQ(testing::LinesWith(echo, "one PID: fake two"), 1u);
  EXPECT_EQ(std::count_if(m.lines.begin(), m.lines.end(),
                          [](const std::string& line) { return line.starts_with("\x01PID:"); }),
            1);
}

TEST_F(PacketPostCrashmail, TwoRunsPostMessagesWithDifferentMsgids) {
  testing::Tosser tosser(kAddress, "NEWFILES");
  E2eNode node;
  SmallNode(node, "VIEW 1\r\n" + PostKeys(tosser.Inbound()));
  RunAndToss(node, tosser);
  node.Announce("DELTA");
  RunAndToss(node, tosser);
  ExpectNothingBad(tosser);

  const std::vector<FtnMessage> echo = tosser.Area("echo");
  ASSERT_EQ(echo.size(), 2u);
  EXPECT_NE(testing::Msgid(echo[0]), testing::Msgid(echo[1]));
  for (const FtnMessage& m : echo) EXPECT_TRUE(testing::Msgid(m).starts_with("2:5020/1234 ")) << testing::Msgid(m);
  EXPECT_EQ(testing::LinesWith({echo[0]}, "ALPHA.ZIP"), 1u);
  EXPECT_EQ(testing::LinesWith({echo[1]}, "ALPHA.ZIP"), 0u);
  EXPECT_EQ(testing::LinesWith({echo[1]}, "DELTA.ZIP"), 1u);
  EXPECT_EQ(testing::JoinedReport({echo[1]}, kAddress), testing::ReportLines(ReadFile(node.Report())));
}

}  // namespace
}  // namespace fileroll
