// The packets FileRoll writes, tossed by a real tosser: Debian's crashmail
// stores the echoes and the netmail it takes as *.MSG files, and writes
// the netmail it routes into its outbound, which are read back here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The report lines of netmail messages joined: the kludges before them and
// the tear line (and what a router adds after it) taken off.
std::vector<std::string> JoinedNetmail(const std::vector<FtnMessage>& messages) {
  std::vector<std::string> joined;
  for (const FtnMessage& m : messages) {
    auto body = m.lines.begin();
    while (body != m.lines.end() && !body->empty() && body->front() == '\x01') ++body;
    const auto tear = std::find(body, m.lines.end(), "---");
    EXPECT_NE(tear, m.lines.end()) << m.subject;
    for (auto after = tear; after != m.lines.end(); ++after) {
      EXPECT_TRUE(after == tear || after->starts_with("\x01Via ")) << *after;
    }
    joined.insert(joined.end(), body, tear);
  }
  return joined;
}

std::string Serial(std::size_t serial) {
  char text[9];
  std::snprintf(text, sizeof text, "%08zx", serial);
  return text;
}

std::vector<std::string> Kludges(const FtnMessage& m) {
  std::vector<std::string> kludges;
  for (const std::string& line : m.lines) {
    if (line.starts_with("\x01") && !line.starts_with("\x01Via ")) kludges.push_back(line);
  }
  return kludges;
}

// One packet of a run with groups: two echo posts, a netmail to a point of
// this node in several parts and one to a node elsewhere. crashmail takes
// netmail to its own address, or to one on its NETMAIL area's IMPORT line,
// into that area, and routes any other by its ROUTE lines into its
// outbound (with no route it would send it to BAD as lost).
TEST_F(PacketCrashmail, EchoPostsAndNetmailsOfOnePacketArriveEachWhereItGoes) {
  const std::string address = "2:5020/1234";
  Post node = TestPost(address);
  Post group = TestPost(address);
  group.echo = "R50.FILES";
  group.subject = "New in R50";
  Post point = TestPost(address);
  point.echo.clear();
  point.netmailTo = *ParseFtnAddress("2:5020/1234.5");
  point.to = "Ivan Petrov";
  point.subject = "Nodelists";
  Post far = point;
  far.netmailTo = *ParseFtnAddress("2:5030/7");
  far.to = "Sysop";
  const testing::SampleReport small = testing::MakeSampleReport(1, 2);
  const testing::SampleReport large = testing::MakeSampleReport(3, 20);
  const auto split = [](const testing::SampleReport& r, const Post& post) {
    return SplitReport(r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts, ReportRoom(post, 4096));
  };
  const std::vector<Part> nodeParts = split(small, node), groupParts = split(small, group);
  const std::vector<Part> pointParts = split(large, point), farParts = split(small, far);
  ASSERT_GT(pointParts.size(), 1u);
  std::vector<std::uint32_t> serials;
  for (std::uint32_t k = 1; k <= 3 + pointParts.size(); ++k) serials.push_back(k);

  Tosser tosser(address, {"NEWFILES", "R50.FILES"},
                {"ROUTE \"*:*/*.*\" \"2:5020/1\" " + address, "NODE 2:5020/1 \"\" \"\""}, {"2:5020/1234.5"});
  tosser.Drop(BuildPacket({{node, small.bytes, nodeParts},
                           {group, small.bytes, groupParts},
                           {point, large.bytes, pointParts},
                           {far, small.bytes, farParts}},
                          serials));
  const testing::ProgramResult toss = tosser.Toss();
  ASSERT_EQ(toss.exitCode, 0) << toss.out << toss.err;
  EXPECT_TRUE(tosser.InboundEmpty());
  const std::string log = tosser.Log();
  EXPECT_EQ(Logged(log, "Imported messages"), static_cast<long>(2 + pointParts.size())) << log;
  EXPECT_EQ(Logged(log, "Routed netmails"), 1) << log;
  EXPECT_EQ(Logged(log, "Bad messages"), 0) << log;
  EXPECT_TRUE(tosser.Area("bad").empty());

  for (const auto& [folder, subject] : {std::pair{"newfiles", "New files"}, std::pair{"r50.files", "New in R50"}}) {
    const std::vector<FtnMessage> echo = tosser.Area(folder);
    ASSERT_EQ(echo.size(), 1u) << folder;
    EXPECT_EQ(echo[0].subject, subject);
    EXPECT_EQ(JoinedReport(echo, address), ReportLines(small.bytes)) << folder;
  }

  // The point's netmail is stored with the whole of both addresses.
  const std::vector<FtnMessage> netmail = tosser.Area("netmail");
  ASSERT_EQ(netmail.size(), pointParts.size());
  for (std::size_t k = 0; k < netmail.size(); ++k) {
    const FtnMessage& m = netmail[k];
    EXPECT_EQ(m.from, "FileRoll");
    EXPECT_EQ(m.to, "Ivan Petrov");
    EXPECT_EQ(m.subject, PartSubject("Nodelists", k + 1, netmail.size(), Charset::kCp866));
    EXPECT_EQ(FormatFtnAddress(m.orig), address);
    EXPECT_EQ(FormatFtnAddress(m.dest), "2:5020/1234.5");
    EXPECT_TRUE(m.attribute & 0x0001) << "Private";
    EXPECT_EQ(Kludges(m), (std::vector<std::string>{"\x01INTL 2:5020/1234 2:5020/1234", "\x01TOPT 5",
                                                    "\x01MSGID: " + address + ' ' + Serial(3 + k),
                                                    "\x01PID: FileRoll " + std::string(kProgramVersion),
                                                    "\x01TZUTC: 0300", "\x01" "CHRS: CP866 2"}));
  }
  EXPECT_EQ(JoinedNetmail(netmail), ReportLines(large.bytes));

  // The other goes out in a packet for the route's node, marked as passed on here.
  ASSERT_EQ(tosser.OutboundNames(), std::vector<std::string>{"139c0001.out"});
  const std::vector<FtnMessage> routed = tosser.OutboundPacket("139c0001.out");
  ASSERT_EQ(routed.size(), 1u);
  const FtnMessage& m = routed[0];
  EXPECT_EQ(m.from, "FileRoll");
  EXPECT_EQ(m.to, "Sysop");
  EXPECT_EQ(m.subject, "Nodelists");
  EXPECT_EQ(FormatNetNode(m.orig), "5020/1234");
  EXPECT_EQ(FormatNetNode(m.dest), "5030/7");
  EXPECT_EQ(m.attribute & 0x0001, 0x0001u) << "Private";
  ASSERT_FALSE(m.lines.empty());
  EXPECT_EQ(m.lines.front(), "\x01INTL 2:5030/7 2:5020/1234");
  EXPECT_TRUE(m.lines.back().starts_with("\x01Via 2:5020/1234 ")) << m.lines.back();
  EXPECT_EQ(JoinedNetmail(routed), ReportLines(small.bytes));
}

}  // namespace
}  // namespace fileroll
