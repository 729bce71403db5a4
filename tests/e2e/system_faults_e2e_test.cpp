// Failures of the system's own calls that the in-memory Env of the sweeps
// cannot make, given to the real binary through the system-call shim: a
// close that fails, a file system without nameless files or without a
// rename that never replaces, a sync that fails, a folder that cannot be
// listed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e_node.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;
using testing::SyscallFault;

constexpr char kEio[] = "5";
constexpr char kEinval[] = "22";
constexpr char kEopnotsupp[] = "95";
const std::string kSeen = Lines({"OLD"});

// A node with a seen-list and two new TICs, posting into pkt/ when asked,
// its report in out/.
struct ShimNode : E2eNode {
  explicit ShimNode(bool post) {
    testing::MakeDir(dir / "out");
    testing::MakeDir(dir / "pkt");
    Support("fileroll.dup", kSeen);
    Support("fileroll.cfg", post ? Lines({"PKTDIR " + dir / "pkt/", "ECHO NEWFILES", "ADDRESS 2:5020/1234"})
                                 : Lines({"VIEW 1"}));
    for (const char* name : {"OLD", "NEW1", "NEW2"}) Announce(name);
  }
  std::string OutReport() const { return dir / "out/report.txt"; }
  testing::ProgramResult RunUnder(const std::vector<SyscallFault>& faults) const {
    return testing::RunProgram({dir / "inbound", dir / "files", OutReport()},
                               testing::UnderShim(Options(), dir / "calls.log", faults));
  }
  testing::ProgramResult RunPlain() const { return Run(OutReport()); }
  std::vector<std::string> Packets() const { return testing::FolderNames(dir / "pkt/"); }
};

// The run failed with one line, and left no report, the seen-list as it
// was, no journal and nothing in PKTDIR.
void ExpectFailedChangingNothing(const ShimNode& node, const testing::ProgramResult& run,
                                 const std::string& reason) {
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.starts_with("fileroll: ") && run.err.ends_with(": " + reason + "\n")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(FileExists(node.OutReport()));
  EXPECT_EQ(ReadFile(node.Dup()), kSeen);
  EXPECT_FALSE(FileExists(node.dir / "fileroll.jnl"));
  EXPECT_EQ(node.Packets(), std::vector<std::string>{});
}

// Data that only a failed close tells of (a file system over the network
// writes it then) must not pass for written.
TEST(SystemFaults, AWrittenFileThatFailsToCloseFailsTheRunAndPostsNothing) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  // Closed before they get their names, the files are nameless ones of
  // their folder then: the nth made in it is closed nth.
  const struct {
    const char* name;
    const char* folder;  // relative to the node
    int nth;
  } cases[] = {
      {"the report", "out/", 1},       {"the message serial file", "", 1}, {"its copy", "", 2},
      {"the journal", "", 3},          {"the staged packet", "pkt/", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShimNode node(true);
    const std::string nameless = node.dir / c.folder + "#";
    const testing::ProgramResult failed = node.RunUnder({{"close", c.nth, kEio, nameless}});
    ExpectFailedChangingNothing(node, failed, "Input/output error");
    const testing::ProgramResult retried = node.RunPlain();
    ASSERT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_EQ(node.Packets().size(), 1u);
    EXPECT_EQ(ReadFile(node.Dup()), Lines({"OLD", "NEW1", "NEW2"}));
  }
}

// Where nameless files are refused, a named temporary file takes their
// place: the report still gets the mode any new file gets.
TEST(SystemFaults, WithoutNamelessFilesTheReportIsMadeWithTheModeOfANewFile) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  const ShimNode node(false);
  // The first file made in out/ is the report's nameless one.
  const testing::ProgramResult run = node.RunUnder({{"open", 1, kEopnotsupp, node.dir / "out/"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadFile(node.OutReport()).find("NEW1.ZIP"), std::string::npos);
  EXPECT_EQ(testing::FolderNames(node.dir / "out/"), std::vector<std::string>{"report.txt"});
  struct stat st;
  ASSERT_EQ(stat(node.OutReport().c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// Where the file system has no rename that never replaces, the packet gets
// its name by a link and loses its staged one by an unlink; an unlink that
// fails fails the run, and the next run leaves the packet under one name.
TEST(SystemFaults, APacketLinkedIntoPlaceWhoseStagedNameStaysFailsTheRunAndIsFinishedNextTime) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  const ShimNode node(true);
  const testing::ProgramResult failed =
      node.RunUnder({{"renameat2", 0, kEinval, ""}, {"unlink", 1, kEio, node.dir / "pkt/"}});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.err.starts_with("fileroll: cannot post ")) << failed.err;
  EXPECT_TRUE(failed.err.ends_with(": Input/output error\n")) << failed.err;
  EXPECT_EQ(ReadFile(node.Dup()), Lines({"OLD", "NEW1", "NEW2"}));
  const testing::ProgramResult next = node.RunPlain();
  ASSERT_EQ(next.exitCode, 0) << next.err;
  const std::vector<std::string> packets = node.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(packets[0].ends_with(".pkt")) << packets[0];
  EXPECT_FALSE(FileExists(node.dir / "fileroll.jnl"));
}

// An append whose sync fails is undone, and the undo is synced before the
// run ends: a power cut after it must not bring the names back.
TEST(SystemFaults, AnAppendThatFailsToSyncIsUndoneDurably) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  const ShimNode node(false);
  const std::string log = node.dir / "calls.log";
  const testing::ProgramResult failed = node.RunUnder({{"fsync", 1, kEio, node.Dup()}});
  ExpectFailedChangingNothing(node, failed, "Input/output error");
  const std::vector<testing::Syscall> calls = testing::ReadSyscallLog(log);
  SCOPED_TRACE("the calls:\n" + testing::Show(calls));
  const auto onDup = [&node](const testing::Syscall& c) { return c.path == node.Dup(); };
  const std::size_t cut = testing::FindCall(
      calls, 0, [&](const testing::Syscall& c) { return onDup(c) && c.call == "ftruncate" && c.ok(); });
  ASSERT_LT(cut, calls.size()) << "the append was never cut off";
  const std::size_t synced = testing::FindCall(
      calls, cut, [&](const testing::Syscall& c) { return onDup(c) && testing::Syncs(c) && c.ok(); });
  EXPECT_LT(synced, calls.size()) << "the undone append was never synced";
}

// A folder whose listing fails part-way is not taken for one without TICs
// or files: the run fails and changes nothing. (strace fails the calls
// that read folders; the shim does not wrap them.)
TEST(SystemFaults, AFolderThatFailsToBeListedFailsTheRun) {
  if (!testing::HaveStrace()) GTEST_SKIP() << "strace is not installed or may not trace";
  const ShimNode node(false);
  const testing::ProgramResult failed = testing::RunTraced(node, {"-e", "inject=getdents64:error=EIO"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.err.starts_with("fileroll: " + node.dir.path())) << failed.err;
  EXPECT_TRUE(failed.err.ends_with("/: Input/output error\n")) << failed.err;
  EXPECT_FALSE(FileExists(node.Report()));
  EXPECT_EQ(ReadFile(node.Dup()), kSeen);
}

}  // namespace
}  // namespace fileroll
