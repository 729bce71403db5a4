// The shim the kill tests stand on: it logs the calls that change files
// with the file each touched, and does to the nth matching call exactly
// what it is asked, no earlier and no later.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "e2e_node.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::Syscall;

std::vector<Syscall> Of(const std::vector<Syscall>& calls, const std::string& call) {
  std::vector<Syscall> matching;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(matching),
               [&call](const Syscall& c) { return c.call == call; });
  return matching;
}

TEST(SyscallShim, LogsTheCallsThatChangeFilesAndDisturbsOnlyTheNthChosenOne) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  testing::E2eNode node;
  node.Support("fileroll.dup", testing::Lines({"OLD"}));
  for (const char* name : {"OLD", "NEW1", "NEW2"}) node.Announce(name);
  const std::string log = node.dir / "calls.log";
  const auto run = [&](const std::vector<testing::SyscallFault>& faults) {
    testing::WriteFile(node.Dup(), testing::Lines({"OLD"}));
    testing::WriteFile(log, "");
    return testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()},
                               testing::UnderShim(node.Options(), log, faults));
  };

  // Undisturbed: the report is synced, named and its folder synced; the
  // seen-list gets one write and one sync, under its own path and inode.
  ASSERT_EQ(run({}).exitCode, 0);
  const std::vector<Syscall> calls = testing::ReadSyscallLog(log);
  const std::vector<Syscall> fsyncs = Of(calls, "fsync");
  ASSERT_EQ(fsyncs.size(), 3u) << testing::Show(calls);
  EXPECT_EQ(Of(calls, "rename").at(0).path2, node.Report());
  const std::vector<Syscall> appends = Of(calls, "pwrite");
  ASSERT_EQ(appends.size(), 1u);
  EXPECT_EQ(appends[0].path, node.Dup());
  EXPECT_EQ(appends[0].inode, testing::InodeOf(node.Dup()));
  EXPECT_EQ(appends[0].result, "12");  // NEW1 and NEW2, each with its CR LF
  EXPECT_EQ(fsyncs[1].inode, testing::InodeOf(node.dir.path()));
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const Syscall& c) { return c.ok(); }));

  // The calls of one kind as logged, and how the run ended. A folder's
  // sync that says EINVAL is taken as the best the file system can do; a
  // taken temporary name (EEXIST) is tried again under another, a hundred
  // times.
  struct Case {
    std::vector<testing::SyscallFault> faults;
    const char* call;
    std::vector<std::string> results;
    int exitCode;
    std::string err;
  };
  const std::string ioError = "fileroll: cannot write report " + node.Report() + ": Input/output error\n";
  const Case cases[] = {
      {{{"fsync", 2, "kill", ""}}, "fsync", {"0", "killed"}, 128 + SIGKILL, ""},
      {{{"fsync", 2, "kill-after", ""}}, "fsync", {"0", "0"}, 128 + SIGKILL, ""},
      {{{"fsync", 2, "5", ""}}, "fsync", {"0", "-5"}, 1, ioError},
      {{{"fsync", 1, "kill", "fileroll.dup"}}, "fsync", {"0", "0", "killed"}, 128 + SIGKILL, ""},
      {{{"fsync", 2, "22", ""}, {"fsync", 3, "kill", ""}}, "fsync", {"0", "-22", "killed"}, 128 + SIGKILL, ""},
      {{{"linkat", 0, "17", ""}}, "linkat", std::vector<std::string>(100, "-17"), 1,
       "fileroll: cannot create report " + node.Report() + ": File exists\n"},
  };
  for (const Case& c : cases) {
    // Where nameless files are not supported, the temporary file has its
    // name from the start and is never linked.
    if (Of(calls, c.call).empty()) continue;
    std::string planned;
    for (const auto& f : c.faults) planned += f.call + " " + std::to_string(f.nth) + " " + f.action + " " + f.part + ";";
    SCOPED_TRACE(planned);
    const testing::ProgramResult result = run(c.faults);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::vector<Syscall> logged = testing::ReadSyscallLog(log);
    std::vector<std::string> results;
    for (const Syscall& s : Of(logged, c.call)) results.push_back(s.result);
    EXPECT_EQ(results, c.results) << testing::Show(logged);
    if (c.exitCode == 1) {
      EXPECT_EQ(result.err, c.err);
    } else {
      EXPECT_EQ(logged.back().call, c.call) << "a call made after the kill";
    }
  }
}

}  // namespace
}  // namespace fileroll
