// The packets FileRoll writes, tossed by a real tosser: Debian's crashmail
// stores the echo as *.MSG files, which are read back here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "post/message_text.h"
#include "post/packet.h"
#include "post/product.h"
#include "post/report_split.h"
#include "post_sample.h"
#include "test_support.h"

namespace fileroll {
namespace {

namespace fs = std::filesystem;

bool HaveCrashmail() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t from = 0; from <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', from), dirs.size());
    if (fs::exists(fs::path(dirs.substr(from, end - from)) / "crashmail")) return true;
    from = end + 1;
  }
  return false;
}

struct StoredMessage {
  std::string from, to, subject;
  std::vector<std::string> lines;  // the text's lines, CR taken off
};

// An *.MSG file: From 36, To 36, Subject 72 bytes, the date and ten words
// (190 bytes in all), then the NUL-terminated text.
StoredMessage ReadStoredMessage(const std::string& bytes) {
  const auto field = [&](std::size_t at, std::size_t size) {
    const std::string raw = bytes.substr(at, size);
    return raw.substr(0, raw.find('\0'));
  };
  StoredMessage m{field(0, 36), field(36, 36), field(72, 72), {}};
  const std::string text = field(190, std::string::npos);
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\r', from), text.size());
    m.lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return m;
}

// A node with crashmail: a local inbound and the echo, BAD and DEFAULT
// areas as *.MSG folders, no links.
class Tosser {
 public:
  Tosser(const std::string& address, const std::string& echo) {
    for (const char* dir : {"in", "out", "tmp", "echo", "bad", "default"}) testing::MakeDir(dir_ / dir);
    const auto path = [&](const char* name) { return " \"" + dir_ / name + '"'; };
    std::string prefs;
    for (const std::string& line : std::vector<std::string>{
             "SYSOP \"Sysop\"", "LOGFILE" + path("crashmail.log"), "LOGLEVEL 6",
             "DUPEFILE" + path("dupes") + " 200", "DUPEMODE BAD",
             "INBOUND" + path("in"), "OUTBOUND" + path("out"), "TEMPDIR" + path("tmp"),
             "CREATEPKTDIR" + path("tmp"), "PACKETDIR" + path("out"), "STATSFILE" + path("stats"),
             "AKA " + address, "DOMAIN \"FidoNet\"",
             "AREA \"BAD\" " + address + " MSG" + path("bad"),
             "AREA \"DEFAULT_A\" " + address + " MSG" + path("default"),
             "AREA \"" + echo + "\" " + address + " MSG" + path("echo")}) {
      prefs += line + '\n';
    }
    testing::WriteFile(dir_ / "crashmail.prefs", prefs);
  }

  // Drops a packet into the inbound as <8 hex digits>.pkt, the only names
  // crashmail tosses.
  void Drop(const std::string& packet) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x.pkt", ++packets_);
    testing::WriteFile(dir_ / "in/" + name, packet);
  }

  testing::ProgramResult Toss() {
    testing::RunOptions options;
    options.program = "crashmail";
    options.wrapped = false;  // crashmail is not clean under valgrind
    options.timeoutSeconds = 120;
    return testing::RunProgram(
        {"SETTINGS", dir_ / "crashmail.prefs", "TOSSDIR", dir_ / "in", "NOSECURITY"}, options);
  }

  // The messages of an area folder, in the order crashmail numbered them.
  std::vector<StoredMessage> Area(const char* name) const {
    std::vector<std::pair<long, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir_ / name)) {
      files.emplace_back(std::stol(entry.path().stem().string()), entry.path().string());
    }
    std::sort(files.begin(), files.end());
    std::vector<StoredMessage> messages;
    for (const auto& file : files) messages.push_back(ReadStoredMessage(testing::ReadFile(file.second)));
    return messages;
  }

  std::string Log() const { return testing::ReadFile(dir_ / "crashmail.log"); }
  bool InboundEmpty() const { return fs::is_empty(dir_ / "in"); }

 private:
  testing::TempDir dir_;
  unsigned packets_ = 0;
};

// The count crashmail's log gives after `label` for its last toss.
long Logged(const std::string& log, const std::string& label) {
  const std::string key = label + ":";
  long count = -1;
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    std::size_t digits = at + key.size();
    while (digits < log.size() && log[digits] == ' ') ++digits;
    if (digits == at + key.size() || digits == log.size() || log[digits] < '0' || log[digits] > '9') continue;
    count = std::stol(log.substr(digits));
  }
  return count;
}

std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < report.size();) {
    const std::size_t end = report.find("\r\n", from);
    lines.push_back(report.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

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
  std::vector<StoredMessage> echo;
};

// Posts `report` from `address` and tosses it; every part must be imported
// into the echo, none go to BAD or be taken for a dupe.
Posted PostAndToss(const std::string& address, const testing::SampleReport& report,
                   std::size_t msgSize, std::uint32_t firstSerial, Charset charset = Charset::kCp866) {
  Post post = TestPost(address);
  post.charset = charset;
  const std::vector<Part> parts = SplitReport(report.bytes, report.headerEnd, report.endStart,
                                              report.breaks, ReportRoom(post, msgSize));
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

// The stored texts with the kludges before and the tail after the report
// taken off, joined; checks each tail as crashmail leaves it (it drops the
// AREA line and, without IMPORTSEENBY, SEEN-BY).
std::vector<std::string> JoinedReport(const std::vector<StoredMessage>& echo,
                                      const std::string& address) {
  std::vector<std::string> joined;
  const std::string netNode = FormatNetNode(*ParseFtnAddress(address));
  for (const StoredMessage& m : echo) {
    const std::vector<std::string> tail = {"---", " * Origin: Test node (" + address + ")",
                                           "\x01PATH: " + netNode};
    EXPECT_GE(m.lines.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), m.lines.end() - 3)) << m.subject;
    auto body = m.lines.begin();
    while (body != m.lines.end() && !body->empty() && body->front() == '\x01') ++body;
    joined.insert(joined.end(), body, m.lines.end() - 3);
  }
  return joined;
}

class PacketCrashmail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
  }
};

TEST_F(PacketCrashmail, SmallReportArrivesAsOneMessageLineForLine) {
  const testing::SampleReport report = testing::MakeSampleReport(2, 3);
  for (const std::string address : {"2:5020/1234", "2:5020/1234.5"}) {
    const Posted posted = PostAndToss(address, report, 14000, 0x1234abcd);
    ASSERT_EQ(posted.parts, 1u);
    ASSERT_EQ(posted.echo.size(), 1u) << address;
    const StoredMessage& m = posted.echo[0];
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
    const StoredMessage& m = posted.echo[k];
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
  tosser.Drop(BuildPacket(post, first, {{0, first.size()}}, {7}));
  ASSERT_EQ(tosser.Toss().exitCode, 0);
  post.time.second = 0;
  tosser.Drop(BuildPacket(post, second, {{0, second.size()}}, {7}));
  tosser.Drop(BuildPacket(post, second, {{0, second.size()}}, {8}));
  ASSERT_EQ(tosser.Toss().exitCode, 0);
  EXPECT_EQ(Logged(tosser.Log(), "Duplicate messages"), 1);
  ASSERT_EQ(tosser.Area("echo").size(), 2u);
  ASSERT_EQ(tosser.Area("bad").size(), 1u);
  EXPECT_EQ(tosser.Area("echo")[1].lines[0], "\x01MSGID: 2:5020/1234 00000008");
}

}  // namespace
}  // namespace fileroll
