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
  const auto run = [&](const testing::SyscallFault& fault) {
    testing::WriteFile(node.Dup(), testing::Lines({"OLD"}));
    testing::WriteFile(log, "");
    return testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()},
                               testing::UnderShim(node.Options(), log, fault));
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

  struct Case {
    testing::SyscallFault fault;
    int exitCode;
    std::vector<std::string> fsyncResults;  // as logged
  };
  const Case cases[] = {
      {{"fsync", 2, "kill", ""}, 128 + SIGKILL, {"0", "killed"}},
      {{"fsync", 2, "kill-after", ""}, 128 + SIGKILL, {"0", "0"}},
      {{"fsync", 2, "5", ""}, 1, {"0", "-5"}},
      {{"fsync", 1, "kill", "fileroll.dup"}, 128 + SIGKILL, {"0", "0", "killed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.call + " " + std::to_string(c.fault.nth) + " " + c.fault.action + " " + c.fault.part);
    const testing::ProgramResult result = run(c.fault);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::vector<Syscall> logged = testing::ReadSyscallLog(log);
    std::vector<std::string> results;
    for (const Syscall& s : Of(logged, "fsync")) results.push_back(s.result);
    EXPECT_EQ(results, c.fsyncResults) << testing::Show(logged);
    if (c.exitCode == 1) {
      EXPECT_EQ(result.err, "fileroll: cannot write report " + node.Report() + ": Input/output error\n");
    } else {
      EXPECT_EQ(logged.back().call, "fsync") << "a call made after the kill";
    }
  }
}

}  // namespace
}  // namespace fileroll
