// A run may be killed at any moment (a power cut, the OOM killer, a cron
// timeout). Whenever that happens, every TIC the seen-list has gained is in
// the complete report at OutPutName, and OutPutName holds either no report
// or a complete one; nothing is ever recorded without being reported.
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Listed;
using testing::Lines;
using testing::ReadFile;

constexpr int kFirstInbound = 3000;
constexpr int kKills = 50;
constexpr int kArrivingEachRound = 25;
constexpr char kHeader[] = "NEW FILES\r\n";
// What a node holds after a run: no temporary report is ever left.
const std::vector<std::string> kNodeFiles = {"end.tpl", "fileroll.cfg", "fileroll.dup", "header.tpl",
                                             "report.txt"};

std::string TicBase(int i) { return testing::TicBase('F', i); }

// The seen-list's names.
std::set<std::string> Recorded(const std::string& seen) {
  const std::multiset<std::string> names = testing::SeenNames(seen);
  return {names.begin(), names.end()};
}

// Complete: it opens with the header and closes with end.tpl's count, which
// equals the files it lists.
::testing::AssertionResult IsCompleteReport(const std::string& report) {
  const std::string digits = std::to_string(Listed(report).size());
  std::string close = "END OF REPORT: ";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) close += ',';
    close += digits[i];
  }
  close += " FILES\r\n";
  if (report.rfind(kHeader, 0) != 0) return ::testing::AssertionFailure() << "no header";
  if (report.size() < close.size() || report.compare(report.size() - close.size(), close.size(), close) != 0) {
    return ::testing::AssertionFailure() << "does not end in \"" << close << "\"";
  }
  return ::testing::AssertionSuccess();
}

struct Inbound {
  const E2eNode& node;
  int next = 0;

  // TICs arrive; every fifth file comes one round after its TIC, which is
  // held until then.
  void Arrive(int count, std::vector<int>& late) {
    for (int i : late) node.File(TicBase(i) + ".ZIP", "late file");
    late.clear();
    for (int n = 0; n < count; ++n, ++next) {
      const std::string base = TicBase(next);
      node.Tic(base + ".TIC",
               Lines({"Area AREA" + std::to_string(next % 30), "File " + base + ".ZIP", "Size 9",
                      "LDesc A description long enough to be wrapped onto a continuation line in every view",
                      "LDesc and a second line"}));
      if (next % 5 == 4) {
        late.push_back(next);
      } else {
        node.File(base + ".ZIP", "the file");
      }
    }
  }
};

TEST(KillAnyMoment, NothingIsRecordedThatIsNotInACompleteReport) {
  E2eNode node;
  node.Support("header.tpl", kHeader);
  node.Support("end.tpl", "END OF REPORT: @@@@FILES2 FILES\r\n");
  Inbound inbound{node};
  std::vector<int> late;
  inbound.Arrive(kFirstInbound, late);

  // How long a run takes here, measured on a twin: once with the whole first
  // inbound new, once with nothing new. A run's length grows with the TICs
  // not yet recorded, so each kill can land anywhere in the run it ends.
  std::int64_t fixedUs = 0, perTicUs = 0;
  {
    E2eNode twin;
    twin.Support("header.tpl", kHeader);
    std::vector<int> lateInTwin;
    Inbound{twin}.Arrive(kFirstInbound, lateInTwin);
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
  int killed = 0, killedWithReportInPlace = 0, killedAfterRecording = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    node.Support("fileroll.cfg", "VIEW " + std::to_string(1 + round % 3) + "\r\n");
    const std::string seenBefore = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
    const std::string reportBefore = FileExists(node.Report()) ? ReadFile(node.Report()) : "";
    const std::int64_t notRecorded = inbound.next - static_cast<std::int64_t>(Recorded(seenBefore).size());
    const std::int64_t expectedUs = fixedUs + perTicUs * notRecorded;

    auto run = node.Start(node.Report());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (expectedUs + expectedUs / 20 + 1)));
    run.Kill();
    const auto result = run.Wait();
    const bool wasKilled = result.exitCode == 128 + SIGKILL;
    if (wasKilled) {
      ++killed;
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    const std::string seen = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
    ASSERT_EQ(seen.compare(0, seenBefore.size(), seenBefore), 0) << "the seen-list lost lines";
    const std::string gained = seen.substr(seenBefore.size());
    ASSERT_TRUE(gained.empty() || gained.ends_with("\r\n")) << "a name was cut short: " << gained;
    const std::string report = FileExists(node.Report()) ? ReadFile(node.Report()) : "";
    if (wasKilled && report != reportBefore) ++killedWithReportInPlace;
    if (wasKilled && !gained.empty()) ++killedAfterRecording;
    if (!gained.empty() || (!report.empty() && report != reportBefore)) {
      ASSERT_TRUE(IsCompleteReport(report));
      const std::multiset<std::string> listed = Listed(report);
      for (const std::string& name : Recorded(gained)) {
        ASSERT_EQ(listed.count(name), 1u) << name << " recorded but not reported";
      }
      // What an earlier run recorded is never reported again.
      for (const std::string& name : Recorded(seenBefore)) ASSERT_EQ(listed.count(name), 0u) << name;
    }
    inbound.Arrive(kArrivingEachRound, late);
  }

  // The files still on their way arrive; one undisturbed run reports
  // exactly the TICs not yet recorded, and then all are recorded once.
  inbound.Arrive(0, late);
  const std::set<std::string> recorded = Recorded(ReadFile(node.Dup()));
  const auto last = node.Run();
  ASSERT_EQ(last.exitCode, 0) << last.err;
  const std::multiset<std::string> listed = Listed(ReadFile(node.Report()));
  std::multiset<std::string> expected;
  for (int i = 0; i < inbound.next; ++i) {
    if (recorded.count(TicBase(i)) == 0) expected.insert(TicBase(i));
  }
  EXPECT_EQ(listed, expected);
  const std::string seen = ReadFile(node.Dup());
  EXPECT_EQ(Recorded(seen).size(), static_cast<std::size_t>(inbound.next));
  EXPECT_EQ(static_cast<int>(std::count(seen.begin(), seen.end(), '\n')), inbound.next);
  // The report has no name while it is written, and a run removes what a
  // kill between naming it and putting it in place left.
  EXPECT_EQ(testing::Litter(node), kNodeFiles);
  EXPECT_GT(killed, 0) << "every run ended before its kill";
  std::printf("killed %d of %d runs (%d with their report in place, %d after recording); "
              "a run takes %lld us + %lld us per new TIC\n",
              killed, kKills, killedWithReportInPlace, killedAfterRecording,
              static_cast<long long>(fixedUs), static_cast<long long>(perTicUs));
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
  node.Support("header.tpl", kHeader);
  node.Support("end.tpl", "END OF REPORT: @@@@FILES2 FILES\r\n");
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
  EXPECT_EQ(testing::Litter(node), kNodeFiles);
  std::printf("killed at %d system calls (%d with the report in place, %d after recording)\n", killed,
              killedWithReportInPlace, killedAfterRecording);
}

}  // namespace
}  // namespace fileroll
