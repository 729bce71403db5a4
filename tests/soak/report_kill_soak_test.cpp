// Runs killed after a random time, round after round, with new TICs (some
// of whose files come a round late) arriving between rounds: whenever a
// kill lands, every TIC the seen-list has gained is in the complete report
// at OutPutName, and one undisturbed run at the end reports exactly the
// TICs not yet recorded. A soak: the times are random, so a run finds what
// it finds; make test kills at chosen calls instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "e2e_node.h"
#include "e2e_rounds.h"

namespace fileroll {
namespace {

using testing::E2eNode;

constexpr int kFirstInbound = 3000;
constexpr int kKills = 50;
constexpr int kArrivingEachRound = 25;

TEST(ReportKillSoak, NothingIsRecordedThatIsNotInACompleteReport) {
  E2eNode node;
  testing::SupportRounds(node);
  testing::Inbound inbound{node};
  std::vector<int> late;
  inbound.Arrive(kFirstInbound, late);

  // How long a run takes here, measured on a twin: once with the whole first
  // inbound new, once with nothing new. A run's length grows with the TICs
  // not yet recorded, so each kill can land anywhere in the run it ends.
  std::int64_t fixedUs = 0, perTicUs = 0;
  {
    E2eNode twin;
    testing::SupportRounds(twin);
    std::vector<int> lateInTwin;
    testing::Inbound{twin}.Arrive(kFirstInbound, lateInTwin);
    const auto timed = [&twin] {
      const auto start = std::chrono::steady_clock::now();
      const auto result = twin.Run();
      EXPECT_EQ(result.exitCode, 0) << result.err;
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
          .count();
    };
    const std::int64_t full = timed();
    fixedUs = timed();
    perTicUs = std::max<std::int64_t>(1, (full - fixedUs) / kFirstInbound);
  }

  std::mt19937 random(20240306);
  testing::RoundTally tally;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    node.Support("fileroll.cfg", "VIEW " + std::to_string(1 + round % 3) + "\r\n");
    testing::RoundCheck check = testing::BeforeRound(node);
    const std::int64_t notRecorded =
        inbound.next - static_cast<std::int64_t>(testing::Recorded(check.seenBefore).size());
    const std::int64_t expectedUs = fixedUs + perTicUs * notRecorded;

    auto run = node.Start(node.Report());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (expectedUs + expectedUs / 20 + 1)));
    run.Kill();
    const auto result = run.Wait();
    testing::TallyRound(node, result, check, tally);
    if (HasFatalFailure()) return;
    inbound.Arrive(kArrivingEachRound, late);
  }
  testing::CheckLastRun(node, inbound, late);
  EXPECT_GT(tally.killed, 0) << "every run ended before its kill";
  std::printf("killed %d of %d runs (%d with their report in place, %d after recording); "
              "a run takes %lld us + %lld us per new TIC\n",
              tally.killed, kKills, tally.killedWithReportInPlace, tally.killedAfterRecording,
              static_cast<long long>(fixedUs),
              static_cast<long long>(perTicUs));
}

}  // namespace
}  // namespace fileroll
