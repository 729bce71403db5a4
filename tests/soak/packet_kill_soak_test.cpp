// Runs that post into an echo, killed after a random time, round after
// round, with new TICs arriving between rounds and crashmail tossing PKTDIR
// after each: once a last undisturbed run is tossed, every TIC is in the
// echo exactly once, and nothing went to BAD or was taken for a dupe. A
// soak: the times are random, so a run finds what it finds; make test kills
// at chosen calls instead.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "e2e_crashmail.h"
#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::ReadFile;

constexpr int kFirstInbound = 200;
constexpr int kArrivingEachRound = 6;
// Under a wrapper such as valgrind each run takes a second or more: fewer
// rounds there keep the campaign's time in bounds, too few to be sure that
// a kill lands in the post's few steps.
bool Wrapped() { return std::getenv("FILEROLL_TEST_WRAPPER") != nullptr; }

std::string TicBase(int i) { return testing::TicBase('K', i); }

std::int64_t Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

std::string Names(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names += entry.path().filename().string() + ' ';
  return names;
}

bool AnyStaged(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".fileroll") return true;
  }
  return false;
}

TEST(PacketKillSoak, KilledPostingRunsTossedRoundAfterRoundPostEveryTicExactlyOnce) {
  if (!testing::HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
  testing::Tosser tosser("2:5020/1234", "NEWFILES");
  E2eNode node;
  node.Support("header.tpl", "NEW FILES\r\n");
  const auto settings = [&tosser](int view) {
    return testing::Lines({"VIEW " + std::to_string(view), "PKTDIR " + tosser.Inbound(), "ECHO NEWFILES",
                           "ADDRESS 2:5020/1234", "ORIGIN Test node"});
  };
  int arrived = 0;
  const auto arrive = [&node, &arrived](int count) {
    for (const int end = arrived + count; arrived < end; ++arrived) {
      node.Announce(TicBase(arrived), "AREA" + std::to_string(arrived % 5));
    }
  };
  arrive(kFirstInbound);

  // A run's length is learnt as the campaign goes: the first guess is a run
  // of the whole first inbound, a run that ends before its kill sets it, and
  // a killed one lengthens it, since the TICs it left unrecorded make the
  // next run longer (as does a busy machine).
  std::int64_t runUs = 0;
  {
    E2eNode twin;
    for (int i = 0; i < kFirstInbound; ++i) twin.Announce(TicBase(i));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(twin.Run().exitCode, 0);
    runUs = Microseconds(std::chrono::steady_clock::now() - start);
  }

  std::mt19937 random(20261223);
  const int rounds = Wrapped() ? 30 : 300;
  int killed = 0, killedUnderWay = 0, killedAfterRecording = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    node.Support("fileroll.cfg", settings(1 + round % 3));
    const std::string seenBefore = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
    const auto start = std::chrono::steady_clock::now();
    auto run = node.Start(node.Report());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (runUs + runUs / 10 + 1)));
    run.Kill();
    const testing::ProgramResult result = run.Wait();
    if (result.exitCode == 128 + SIGKILL) {
      ++killed;
      if (FileExists(node.dir / "fileroll.jnl")) ++killedUnderWay;
      runUs += runUs / 8;
    } else {
      ASSERT_EQ(result.exitCode, 0) << result.err;
      runUs = (runUs + Microseconds(std::chrono::steady_clock::now() - start)) / 2;
    }
    // A killed run's append is kept or cut back whole, never anything older.
    const std::string seen = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
    ASSERT_TRUE(seen.starts_with(seenBefore));
    if (result.exitCode == 128 + SIGKILL && seen != seenBefore) ++killedAfterRecording;

    const bool staged = AnyStaged(tosser.Inbound());
    const testing::ProgramResult toss = tosser.Toss();
    ASSERT_EQ(toss.exitCode, 0) << toss.out << toss.err;
    // The tosser leaves a staged packet alone: only the next run knows it.
    ASSERT_EQ(AnyStaged(tosser.Inbound()), staged);
    arrive(kArrivingEachRound);
  }

  node.Support("fileroll.cfg", settings(1));
  const testing::ProgramResult last = node.Run();
  ASSERT_EQ(last.exitCode, 0) << last.err;
  const testing::ProgramResult toss = tosser.Toss();
  ASSERT_EQ(toss.exitCode, 0) << toss.out << toss.err;
  EXPECT_TRUE(tosser.InboundEmpty()) << "left: " << Names(tosser.Inbound());
  EXPECT_FALSE(FileExists(node.dir / "fileroll.jnl"));

  const std::vector<testing::FtnMessage> echo = tosser.Area("echo");
  int missing = 0, twice = 0;
  for (int i = 0; i < arrived; ++i) {
    const std::size_t seen = testing::LinesWith(echo, TicBase(i) + ".ZIP");
    missing += seen == 0 ? 1 : 0;
    twice += seen > 1 ? 1 : 0;
  }
  EXPECT_EQ(missing, 0) << "TICs never posted";
  EXPECT_EQ(twice, 0) << "TICs posted more than once";
  testing::ExpectCleanTosses(tosser);
  const std::multiset<std::string> recorded = testing::SeenNames(ReadFile(node.Dup()));
  EXPECT_EQ(recorded.size(), static_cast<std::size_t>(arrived));
  EXPECT_EQ(std::set<std::string>(recorded.begin(), recorded.end()).size(), recorded.size());

  std::printf("packet kill campaign: %d rounds, %d runs killed (%d with the post under way, %d after "
              "recording); %d TICs tossed once each in %zu messages; a run takes about %lld us\n",
              rounds, killed, killedUnderWay, killedAfterRecording, arrived, echo.size(),
              static_cast<long long>(runUs));
  EXPECT_GT(killed, 0);
  if (!Wrapped()) {
    EXPECT_GT(killedAfterRecording + killedUnderWay, 0) << "no kill landed in the post";
  }
}

}  // namespace
}  // namespace fileroll
