// LOGFILE: one line per event, appended whole by runs at work at once; and
// -q and -v for the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_node.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::Lines;
using testing::ReadFile;

// Whether `line` is "<mark> DD Mon YY HH:MM:SS FROLL <text>".
bool InLogForm(const std::string& line) {
  // A pattern of 27 characters: m stands for the mark, 0 for a digit, A and a for an upper-case
  // and a lower-case letter, and any other character for itself. The O in FROLL is the letter, so
  // it is matched literally. Ranges are not checked: a day of 99 fits.
  const std::string shape = "m 00 Aaa 00 00:00:00 FROLL ";
  // Keeps line[i] below within bounds. A line of exactly 27 characters passes, with an empty text.
  if (line.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = line[i], s = shape[i];
    const bool fits = s == 'm'   ? c == ' ' || c == '?' || c == '!'
                      : s == '0' ? c >= '0' && c <= '9'
                      : s == 'A' ? c >= 'A' && c <= 'Z'
                      : s == 'a' ? c >= 'a' && c <= 'z'
                                 : c == s;
    if (!fits) return false;
  }
  return true;
}

// The log's lines as their marks and texts, each checked for its form.
std::vector<std::string> LoggedTexts(const std::string& log) {
  std::vector<std::string> texts;
  // Only lines ended by LF are taken. A last line cut short is dropped, which the callers notice
  // by the number of texts.
  for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = log.substr(at, end - at);
    EXPECT_TRUE(InLogForm(line)) << line;
    // Tested again because EXPECT_TRUE does not stop the loop, and substr(27) would throw on a
    // line shorter than that. 27 is the length of the shape above, so the two change together. The
    // mark stays in front: a plain line gives " nothing new", an error "!" and its text.
    if (InLogForm(line)) texts.push_back(line.substr(0, 1) + line.substr(27));
  }
  return texts;
}

// Three new files in two areas, one waiting for its file, one hidden.
void FillNode(const E2eNode& node, const std::string& settings) {
  node.Support("fileroll.cfg", settings);
  node.Support("dontshow.fch", "PRIVATE\r\n");
  node.Announce("NEW001");
  node.Announce("NEW002");
  node.Announce("NEW003", "UTILS");
  node.Announce("HID001", "PRIVATE");
  node.Tic("WAIT01.TIC", Lines({"Area UTILS", "File WAIT01.ZIP", "Size 10"}));
}

TEST(RunLog, EachRunAppendsItsSummaryAndItsErrors) {
  E2eNode node;
  const std::string log = node.dir / "fileroll.log";
  FillNode(node, Lines({"LOGFILE " + log}));
  auto result = node.Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The same node again: the three files are now seen and the hidden one is not counted again, but
  // WAIT01 still waits for its file.
  result = node.Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Started directly, to pass a files folder that does not exist. It is given without a slash at
  // the end, yet the logged path has one.
  const auto failed = testing::RunProgram({node.dir / "inbound", node.dir / "gone", node.Report()}, node.Options());
  ASSERT_EQ(failed.exitCode, 1);
  EXPECT_EQ(LoggedTexts(ReadFile(log)),
            (std::vector<std::string>{
                std::string(" reported 3 files in 2 areas to ").append(node.Report()) +
                    ", held back 1 waiting for their file, hidden 1",
                " nothing new, held back 1 waiting for their file, hidden 0",
                std::string("!").append(node.dir / "gone/: No such file or directory")}));
}

TEST(RunLog, APostIsLoggedWithItsPacket) {
  E2eNode node;
  testing::MakeDir(node.dir / "pkt");
  const std::string log = node.dir / "fileroll.log";
  // The / binds tighter than the +, so the folder's path is built first and then joined to the
  // keyword.
  FillNode(node, Lines({"LOGFILE " + log, "PKTDIR " + node.dir / "pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
  const auto result = node.Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The packet's name is not known beforehand, so it is read from the folder and then expected in
  // the log.
  const auto packets = testing::FolderNames(node.dir / "pkt");
  ASSERT_EQ(packets.size(), 1u);
  const auto texts = LoggedTexts(ReadFile(log));
  // The post comes first and the run's summary second. ASSERT guards the indexing below.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], std::string(" posted ").append(node.dir / "pkt/").append(packets[0]));
}

// A run killed as it gives its packet its name leaves the post under way:
// the next run, with nothing new, puts the packet in place and says so.
TEST(RunLog, APacketAKilledRunLeftIsLoggedByTheRunThatPostsIt) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  E2eNode node;
  testing::MakeDir(node.dir / "pkt");
  const std::string log = node.dir / "fileroll.log";
  FillNode(node, Lines({"LOGFILE " + log, "PKTDIR " + node.dir / "pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
  // The first renameat2 is where the packet would get its final name. "kill" ends the run before
  // the call takes effect, so the packet stays in the folder under its staged name.
  const auto killed = testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()},
                                          testing::UnderShim(node.Options(), "", testing::SyscallFault{"renameat2", 1, "kill", ""}));
  ASSERT_NE(killed.exitCode, 0) << "the run never gave its packet a name";
  ASSERT_EQ(testing::FolderNames(node.dir / "pkt").size(), 1u);
  const auto next = node.Run();
  ASSERT_EQ(next.exitCode, 0) << next.err;
  // Still one file: the staged packet was renamed, not joined by a second one.
  const auto packets = testing::FolderNames(node.dir / "pkt");
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_TRUE(packets[0].ends_with(".pkt")) << packets[0];
  const auto texts = LoggedTexts(ReadFile(log));
  // Both lines come from the second run, the finished post and its own summary; the killed run
  // logged nothing.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], std::string(" posted ").append(node.dir / "pkt/").append(packets[0]) +
                          ", left under way by an earlier run");
  EXPECT_TRUE(texts[1].starts_with(" nothing new")) << texts[1];
}

// Runs of several nodes at once sharing one log: every line whole.
TEST(RunLog, RunsAtOnceNeverMixTheirLines) {
  testing::TempDir shared;
  const std::string log = shared / "fileroll.log";
  constexpr int kRuns = 8;
  // Every node has its own folder, so the log is the only file the runs share. The nodes must
  // outlive the runs started in them.
  std::vector<E2eNode> nodes(kRuns);
  std::vector<testing::RunningProgram> running;
  for (const E2eNode& node : nodes) {
    FillNode(node, Lines({"LOGFILE " + log}));
    // Start returns without waiting for the run to end, which lets the eight overlap.
    running.push_back(node.Start(node.Report()));
  }
  // All runs must have ended before the log is read, or a line still to come would be missed.
  for (auto& run : running) EXPECT_EQ(run.Wait().exitCode, 0);
  const auto texts = LoggedTexts(ReadFile(log));
  // One summary a run. Two lines run together would leave 7 texts, and a broken start fails the
  // form check.
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kRuns));
}

TEST(RunLog, QuietAndVerboseSetWhatTheTerminalGets) {
  struct Case {
    const char* option;
    // <report> stands for the report's path, known only once the case has its node.
    std::string out, err;
  } cases[] = {
      {"", "\r\n", ""},
      {"-q", "", ""},
      {"-v", "\r\n", "fileroll: reported 3 files in 2 areas to <report>, held back 1 waiting for their file, hidden 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    E2eNode node;
    FillNode(node, "VIEW 1\r\n");
    std::vector<std::string> args = {node.dir / "inbound", node.dir / "files", node.Report()};
    // An empty option means none. Passed on, it would be an argument of its own, one more than the
    // three expected.
    if (*c.option != '\0') args.insert(args.begin(), c.option);
    const auto result = testing::RunProgram(args, node.Options());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    std::string err = c.err;
    // 8 is the length of "<report>".
    if (const auto at = err.find("<report>"); at != std::string::npos) err.replace(at, 8, node.Report());
    EXPECT_EQ(result.err, err);
    // No log without LOGFILE.
    EXPECT_EQ(testing::FolderNames(node.dir.path()),
              (std::vector<std::string>{"dontshow.fch", "fileroll", "fileroll.cfg", "fileroll.dup", "files", "inbound",
                                        "report.txt"}));
  }
}

}  // namespace
}  // namespace fileroll
