// Two runs started together on one inbound (overlapping cron jobs, a tosser
// hook and cron) report each TIC once between them. The run that finds the
// seen-list locked changes nothing: not the seen-list, not any report. A
// run that starts after the other ended finds nothing new and, sharing its
// OutPutName, erases the report before it was posted: only a lock around
// "run and post" (flock(1)) closes that gap, and then every TIC is posted
// exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Listed;
using testing::ReadFile;

constexpr int kTics = 300;
constexpr int kPairs = 25;

std::string TicBase(int i) { return testing::TicBase('C', i); }

std::multiset<std::string> AllTics() {
  std::multiset<std::string> names;
  for (int i = 0; i < kTics; ++i) names.insert(TicBase(i));
  return names;
}

struct PairNode : E2eNode {
  PairNode() {
    Support("fileroll.cfg", "VIEW 0\r\n");
    for (int i = 0; i < kTics; ++i) Announce(TicBase(i));
  }

  // Back to an inbound nobody has reported; each report path holds an old
  // report that only a run which got the seen-list may replace or erase.
  void Reset(const std::vector<std::string>& reports) const {
    std::filesystem::remove(Dup());
    for (const std::string& report : reports) testing::WriteFile(report, "last week's report");
  }

  // The seen-list names each TIC exactly once.
  void ExpectAllRecordedOnce() const {
    EXPECT_EQ(testing::SeenNames(ReadFile(Dup())), AllTics());
  }

  // Starts two programs, the second after `delay`.
  std::pair<testing::ProgramResult, testing::ProgramResult> Pair(
      const std::function<testing::RunningProgram()>& start, std::chrono::microseconds delay) const {
    auto first = start();
    std::this_thread::sleep_for(delay);
    auto second = start();
    return {first.Wait(), second.Wait()};
  }
};

std::chrono::microseconds RandomDelay(std::mt19937& random) {
  // Mostly together; now and then one starts as the other ends.
  return std::chrono::microseconds(random() % 4 == 0 ? random() % 40'000 : 0);
}

void ExpectLockedOut(const testing::ProgramResult& result, const PairNode& node) {
  EXPECT_EQ(result.err, "fileroll: " + node.Dup() + ": locked by another run\n");
  EXPECT_EQ(result.out, "\r\n");  // the settings file's empty line, nothing more
}

TEST(OverlappingRuns, WithTheirOwnReportsEachTicIsReportedOnce) {
  PairNode node;
  std::mt19937 random(7);
  int lockedOut = 0;
  const std::string reports[2] = {node.dir / "a.txt", node.dir / "b.txt"};
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    node.Reset({reports[0], reports[1]});
    int which = 0;
    const auto [first, second] = node.Pair([&] { return node.Start(reports[which++]); }, RandomDelay(random));
    std::multiset<std::string> reported;
    const testing::ProgramResult* results[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      if (results[i]->exitCode == 1) {
        ++lockedOut;
        ExpectLockedOut(*results[i], node);
        EXPECT_EQ(ReadFile(reports[i]), "last week's report");
      } else {
        EXPECT_EQ(results[i]->exitCode, 0) << results[i]->err;
        // A run that found nothing new erased its own old report.
        if (FileExists(reports[i])) reported.merge(Listed(ReadFile(reports[i])));
      }
    }
    EXPECT_NE(first.exitCode + second.exitCode, 2) << "both locked out";
    EXPECT_EQ(reported, AllTics());
    node.ExpectAllRecordedOnce();
  }
  EXPECT_GT(lockedOut, 0) << "no pair overlapped";
  std::printf("%d of %d pairs had one run locked out\n", lockedOut, kPairs);
}

TEST(OverlappingRuns, SharingOneReportTheLockedOutRunLeavesItInPlace) {
  PairNode node;
  std::mt19937 random(11);
  int lockedOut = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    node.Reset({node.Report()});
    const auto [first, second] = node.Pair([&] { return node.Start(node.Report()); }, RandomDelay(random));
    EXPECT_NE(first.exitCode + second.exitCode, 2) << "both locked out";
    if (first.exitCode == 1 || second.exitCode == 1) {
      ++lockedOut;
      ExpectLockedOut(first.exitCode == 1 ? first : second, node);
      EXPECT_EQ(Listed(ReadFile(node.Report())), AllTics());
    } else {
      // One after the other: the second found nothing new and erased the
      // first one's report; that is what the flock(1) advice is for.
      EXPECT_EQ(first.exitCode, 0) << first.err;
      EXPECT_EQ(second.exitCode, 0) << second.err;
      EXPECT_FALSE(FileExists(node.Report()));
    }
    node.ExpectAllRecordedOnce();
  }
  EXPECT_GT(lockedOut, 0) << "no pair overlapped";
  std::printf("%d of %d pairs had one run locked out\n", lockedOut, kPairs);
}

// Under flock(1) the program's own lock is never contended: the run that
// gets the lock second finds every TIC recorded by the first and erases the
// report the first one posted, so its post step has nothing to post.
TEST(OverlappingRuns, UnderFlockTheSecondRunFindsNothingNewAndEachTicIsPostedOnce) {
  PairNode node;
  std::mt19937 random(13);
  const std::string posted = node.dir / "posted.txt";
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    node.Reset({});
    std::filesystem::remove(posted);
    testing::RunOptions options = node.Options();
    options.program = "flock";
    const std::vector<std::string> args = {
        node.dir / "run.lock", "sh", "-c",
        "./fileroll inbound files report.txt && "
        "if [ -f report.txt ]; then cat report.txt >> posted.txt; echo posted; else echo nothing new; fi"};
    const auto [first, second] =
        node.Pair([&] { return testing::StartProgram(args, options); }, RandomDelay(random));
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // The settings file's empty line, then what the post step did.
    EXPECT_EQ((std::multiset<std::string>{first.out, second.out}),
              (std::multiset<std::string>{"\r\nposted\n", "\r\nnothing new\n"}));
    EXPECT_EQ(Listed(ReadFile(posted)), AllTics());
    EXPECT_FALSE(FileExists(node.Report()));
    node.ExpectAllRecordedOnce();
  }
}

}  // namespace
}  // namespace fileroll
