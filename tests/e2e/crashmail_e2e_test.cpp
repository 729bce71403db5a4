// The packets FileRoll writes, tossed by a real tosser: Debian's crashmail
// stores the echo as *.MSG files, which are read back here.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e_crashmail.h"
#include "post/message_text.h"
#include "post/packet.h"
#include "post/product.h"
#include "post/report_split.h"
#include "post_sample.h"
#include "report_fixture.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FtnMessage;
using testing::JoinedReport;
using testing::Logged;
using testing::ReportLines;
using testing::Tosser;

Post TestPost(const std::string& address) {
  Post post;
  post.address = *ParseFtnAddress(address);
  post.echo = "NEWFILES";
  post.from = "FileRoll";
  post.to = "All";
  post.subject = "New files";
  post.origin = "Test node";
  post.time = LocalTime{2026, 12, 23, 15, 36, 59, 3};
  post.utcOffsetMinutes = 180;
  post.charset = Charset::kCp866;
  return post;
}

struct Posted {
  std::size_t parts = 0;
  std::vector<FtnMessage> echo;
};

// Posts `report` from `address` and tosses it; every part must be imported
// into the echo, none go to BAD or be taken for a dupe.
Posted PostAndToss(const std::string& address, const testing::SampleReport& report,
                   std::size_t msgSize, std::uint32_t firstSerial, Charset charset = Charset::kCp866) {
  Post post = TestPost(address);
  post.charset = charset;
  const std::vector<Part> parts = SplitReport(report.bytes, report.headerEnd, report.endStart,
                                              report.breaks, report.texts, ReportRoom(post, msgSize));
  std::vector<std::uint32_t> serials;
  for (std::size_t k = 0; k < parts.size(); ++k) serials.push_back(firstSerial + k);
  Tosser tosser(address, post.echo);
  tosser.Drop(BuildPacket(post, report.bytes, parts, serials));
  const testing::ProgramResult toss = tosser.Toss();
  EXPECT_EQ(toss.exitCode, 0) << toss.out << toss.err;
  EXPECT_TRUE(tosser.InboundEmpty());
  const std::string log = tosser.Log();
  EXPECT_EQ(Logged(log, "Imported messages"), static_cast<long>(parts.size())) << log;
  EXPECT_EQ(Logged(log, "Bad messages"), 0) << log;
  EXPECT_EQ(Logged(log, "Duplicate messages"), 0) << log;
  EXPECT_TRUE(tosser.Area("bad").empty());
  EXPECT_TRUE(tosser.Area("default").empty());
  return Posted{parts.size(), tosser.Area("echo")};
}

class PacketCrashmail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
  }
};

TEST_F(PacketCrashmail, SmallReportArrivesAsOneMessageLineForLine) {
  const testing::SampleReport report = testing::MakeSampleReport(2, 3);
  for (const std::string address : {"2:5020/1234", "2:5020/1234.5"}) {
    const Posted posted = PostAndToss(address, report, 14000, 0x1234abcd);
    ASSERT_EQ(posted.parts, 1u);
    ASSERT_EQ(posted.echo.size(), 1u) << address;
    const FtnMessage& m = posted.echo[0];
    EXPECT_EQ(m.from, "FileRoll");
    EXPECT_EQ(m.to, "All");
    EXPECT_EQ(m.subject, "New files");
    const std::vector<std::string> kludges = {
        "\x01MSGID: " + address + " 1234abcd", "\x01PID: FileRoll " + std::string(kProgramVersion),
        "\x01TZUTC: 0300", "\x01" "CHRS: CP866 2"};
    EXPECT_TRUE(std::equal(kludges.begin(), kludges.end(), m.lines.begin())) << m.lines[0];
    EXPECT_EQ(JoinedReport(posted.echo, address), ReportLines(report.bytes)) << address;
  }
}

TEST_F(PacketCrashmail, LargeReportArrivesSplitInNumberedPartsThatJoinToTheReport) {
  const testing::SampleReport report = testing::MakeSampleReport(30, 100);  // 3000 entries
  const Posted posted = PostAndToss("2:5020/1234", report, 14000, 0xfffffff0u);
  ASSERT_GT(posted.parts, 10u);
  ASSERT_EQ(posted.echo.size(), posted.parts);
  std::set<std::string> msgids;
  for (std::size_t k = 0; k < posted.parts; ++k) {
    const FtnMessage& m = posted.echo[k];
    EXPECT_EQ(m.subject, "New files (" + std::to_string(k + 1) + '/' + std::to_string(posted.parts) + ')');
    for (const std::string& line : m.lines) {
      if (line.rfind("\x01MSGID: ", 0) == 0) msgids.insert(line);
    }
  }
  EXPECT_EQ(msgids.size(), posted.parts);
  EXPECT_EQ(JoinedReport(posted.echo, "2:5020/1234"), ReportLines(report.bytes));
}

// A UTF-8 report keeps its bytes, 0x8D inside letters (э is D1 8D) too, and
// the kludge names the set.
TEST_F(PacketCrashmail, AUtf8ReportArrivesByteForByteUnderItsChrsKludge) {
  testing::SampleReport report;
  report.bytes = testing::Lines({"Новые файлы узла", " ║ отчёт.zip   Этот рэп — эхо ║"});
  report.endStart = report.bytes.size();
  const Posted posted = PostAndToss("2:5020/1234", report, 14000, 1, Charset::kUtf8);
  ASSERT_EQ(posted.echo.size(), 1u);
  const std::vector<std::string>& lines = posted.echo[0].lines;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\x01" "CHRS: UTF-8 4"), lines.end());
  EXPECT_EQ(JoinedReport(posted.echo, "2:5020/1234"), ReportLines(report.bytes));
}

// crashmail takes a message for a dupe by its MSGID alone, whatever its
// text and date: a serial used twice sends the later message to BAD.
TEST_F(PacketCrashmail, RepeatedMsgidIsADupeWhateverTheText) {
  Tosser tosser("2:5020/1234", "NEWFILES");
  Post post = TestPost("2:5020/1234");
  const std::string first = testing::Lines({"first report"});
  const std::string second = testing::Lines({"second report"});
  tosser.Drop(BuildPacket(post, first, {Part{0, first.size(), {}, {}}}, {7}));
  ASSERT_EQ(tosser.Toss().exitCode, 0);
  post.time.second = 0;
  tosser.Drop(BuildPacket(post, second, {Part{0, second.size(), {}, {}}}, {7}));
  tosser.Drop(BuildPacket(post, second, {Part{0, second.size(), {}, {}}}, {8}));
  ASSERT_EQ(tosser.Toss().exitCode, 0);
  EXPECT_EQ(Logged(tosser.Log(), "Duplicate messages"), 1);
  ASSERT_EQ(tosser.Area("echo").size(), 2u);
  ASSERT_EQ(tosser.Area("bad").size(), 1u);
  EXPECT_EQ(tosser.Area("echo")[1].lines[0], "\x01MSGID: 2:5020/1234 00000008");
}

}  // namespace
}  // namespace fileroll
