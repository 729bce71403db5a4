// A run may be killed at any moment (a power cut, the OOM killer, a cron
// timeout). Whenever that happens, every TIC the seen-list has gained is in
// the complete report at OutPutName, and OutPutName holds either no report
// or a complete one; nothing is ever recorded without being reported.
// What a run leaves changes only at its file system calls, so a kill on
// entering each of them stands for a kill at any moment. The randomised
// campaign of kills after a random time is a soak of its own (make soak).
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "e2e_node.h"
#include "e2e_rounds.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::IsCompleteReport;
using testing::Listed;
using testing::ReadFile;

constexpr int kFirstInbound = 3000;
constexpr int kRounds = 48;
constexpr int kArrivingEachRound = 25;

// Where the rounds' runs are killed, one after another: each step of a run
// that changes what it leaves, from locking the seen-list (which creates
// it) over the report's writes, sync and naming to the seen-list's append
// and sync. Rounds whose run makes fewer calls end undisturbed.
struct KillAt {
  const char* call;
  int nth;
};
const KillAt kRoundKills[] = {
    {"open", 1},  {"open", 2},   {"write", 1}, {"write", 3},  {"fsync", 1}, {"linkat", 1},   {"close", 1},
    {"rename", 1}, {"fsync", 2}, {"pwrite", 1}, {"fsync", 3}, {"close", 2}, {"write", 6},   {"ftruncate", 1},
};

// Round after round of new TICs, some of whose files come a round late, in
// each view, a run killed at the next of kRoundKills in each round.
TEST(KillAnyMoment, NothingIsRecordedThatIsNotInACompleteReport) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  // Under valgrind the rounds would take minutes; what they count are the
  // program's own calls, which the Release and sanitizer builds run.
  if (std::getenv("FILEROLL_TEST_WRAPPER") != nullptr) GTEST_SKIP() << "too slow under the test wrapper";
  E2eNode node;
  testing::SupportRounds(node);
  testing::Inbound inbound{node};
  std::vector<int> late;
  inbound.Arrive(kFirstInbound, late);

  testing::RoundTally tally;
  for (int round = 0; round < kRounds; ++round) {
    const KillAt& at = kRoundKills[round % std::size(kRoundKills)];
    const testing::SyscallFault fault{at.call, at.nth, "kill", ""};
    SCOPED_TRACE("round " + std::to_string(round) + ", killed on entering " + fault.call + " " +
                 std::to_string(fault.nth));
    node.Support("fileroll.cfg", "VIEW " + std::to_string(1 + round % 3) + "\r\n");
    testing::RoundCheck check = testing::BeforeRound(node);
    const auto result = testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()},
                                            testing::UnderShim(node.Options(), "", fault));
    testing::TallyRound(node, result, check, tally);
    if (HasFatalFailure()) return;
    inbound.Arrive(kArrivingEachRound, late);
  }
  testing::CheckLastRun(node, inbound, late);
  EXPECT_GT(tally.killed, kRounds / 2);
  EXPECT_GT(tally.killedWithReportInPlace, 0);
  EXPECT_GT(tally.killedAfterRecording, 0);
  std::printf("killed %d of %d runs (%d with their report in place, %d after recording)\n", tally.killed, kRounds,
              tally.killedWithReportInPlace, tally.killedAfterRecording);
}

// Killed on entering each system call in turn, from the one that locks the
// seen-list to the end of the run, over a seen-list of two joined DOS-saved
// lists: the 0x1A that ended the first one stands before the names of the
// second. Every kill leaves last week's report or the complete new one, and
// the seen-list as it was or grown by exactly the new names after all of
// its own; the run that is not killed reports just the new TICs.
TEST(KillAnyMoment, AKillAtEachSystemCallFromTheLockOnKeepsReportAndSeenListTrue) {
  E2eNode node;
  node.Support("fileroll.cfg", "VIEW 0\r\n");
  testing::SupportRounds(node);
  const std::string seen = "O00001\r\n\x1A" "O00002\r\n";
  const std::multiset<std::string> fresh = {"N00001", "N00002", "N00003"};
  for (const char* name : {"O00001", "O00002", "N00001", "N00002", "N00003"}) node.Announce(name);
  constexpr char kOldReport[] = "last week's report";

  int killed = 0, killedWithReportInPlace = 0, killedAfterRecording = 0;
  for (int after = 0;; ++after) {
    SCOPED_TRACE("killed on entering system call " + std::to_string(after) + " since the lock");
    ASSERT_LT(after, 10'000) << "the run never ended";
    testing::WriteFile(node.Dup(), seen);
    testing::WriteFile(node.Report(), kOldReport);
    const auto result = testing::RunKilledAtCall({node.dir / "inbound", node.dir / "files", node.Report()},
                                                 node.Options(), SYS_flock, after);
    if (result.exitCode == 125) GTEST_SKIP() << "the program cannot be traced here: " << result.err;
    const bool wasKilled = result.exitCode == 128 + SIGKILL;
    EXPECT_TRUE(wasKilled || result.exitCode == 0) << result.exitCode << " " << result.err;

    const std::string report = ReadFile(node.Report());
    const std::string grown = ReadFile(node.Dup());
    ASSERT_EQ(grown.compare(0, seen.size(), seen), 0) << "the seen-list lost lines";
    const std::string gained = grown.substr(seen.size());
    if (report != kOldReport) {
      ASSERT_TRUE(IsCompleteReport(report));
      EXPECT_EQ(Listed(report), fresh);
    }
    if (!gained.empty()) {
      EXPECT_NE(report, kOldReport) << "recorded without a report";
      EXPECT_EQ(testing::SeenNames(gained), fresh);
      EXPECT_TRUE(gained.ends_with("\r\n"));
    }
    if (!wasKilled) {
      EXPECT_NE(report, kOldReport);
      EXPECT_FALSE(gained.empty());
      break;
    }
    ++killed;
    if (report != kOldReport) ++killedWithReportInPlace;
    if (!gained.empty()) ++killedAfterRecording;
  }
  EXPECT_GT(killed, 0);
  EXPECT_GT(killedWithReportInPlace, 0);
  EXPECT_GT(killedAfterRecording, 0);
  EXPECT_EQ(testing::Litter(node), testing::kRoundsNodeFiles);
  std::printf("killed at %d system calls (%d with the report in place, %d after recording)\n", killed,
              killedWithReportInPlace, killedAfterRecording);
}

}  // namespace
}  // namespace fileroll
