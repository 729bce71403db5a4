// Every call a run makes to the file system can fail, and the machine can
// stop after any of them. A small node is run once undisturbed to count its
// calls; then once for each call failing with each fault, and once stopped
// after each call with the bytes that were never synced dropped. After each,
// the run either succeeded (exit 0, the report and the seen-list exactly as
// an undisturbed run leaves them) or failed cleanly (exit 1, one line on
// standard error, no report, the seen-list as before); after a stop, the
// seen-list holds the old names or the old and all new ones, and the names
// it gained are in the complete report. Either way the next undisturbed run
// reports exactly the TICs that are not recorded.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fake_env.h"
#include "run/run.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::Lines;

constexpr char kReport[] = "/node/out/report.txt";
constexpr char kSeen[] = "/node/fileroll.dup";
const char* const kArgv[] = {"/node/fileroll", "/node/inbound", "/node/files", kReport};

// What a node holds before the run.
struct NodeShape {
  const char* name;
  int view;
  std::string seen;  // the seen-list before the run
  bool announceNew;  // the new TICs' files are there (else only hidden, held and seen ones)
};

void MakeNode(FakeEnv& env, const NodeShape& shape) {
  env.SetCurrentFolder("/node/");
  env.MakeFolder("/node/inbound");
  env.MakeFolder("/node/files");
  env.MakeFolder("/node/out");
  env.SetTime(LocalTime{2024, 3, 6, 9, 5, 7, 3});
  env.SetFreeSpace(0, 1048576000);
  env.WriteFile("/node/fileroll.cfg", Lines({"VIEW " + std::to_string(shape.view)}));
  env.WriteFile("/node/header.tpl", Lines({"NEW FILES @@@@@@DATE"}));
  env.WriteFile("/node/end.tpl", Lines({"@@@@FILES2 files, @@@@FSIZE2 bytes, @@@@DISK2 KB free"}));
  env.WriteFile("/node/areadesc.fch", Lines({"NODELIST Nodelists", "UTILS Tools"}));
  env.WriteFile("/node/dontshow.fch", Lines({"PRIVATE"}));
  env.WriteFile(kSeen, shape.seen);
  env.WriteFile(kReport, "last week's report");
  const auto tic = [&env](const std::string& base, const std::string& area, const std::string& file,
                          const std::string& desc) {
    env.WriteFile("/node/inbound/" + base + ".TIC",
                  Lines({"Area " + area, "File " + file, "Size 5", "LDesc " + desc}));
  };
  tic("OLD", "UTILS", "OLD.ZIP", "reported last week");
  env.WriteFile("/node/files/OLD.ZIP", "12345");
  tic("SECRET", "PRIVATE", "SECRET.ZIP", "hidden");
  env.WriteFile("/node/files/SECRET.ZIP", "12345");
  tic("LATE", "UTILS", "LATE.ZIP", "its file is still on its way");
  if (shape.announceNew) {
    tic("NODEDIFF", "NODELIST", "NODEDIFF.A24", "Weekly nodelist difference, long enough to wrap onto a second line");
    env.WriteFile("/node/files/NODEDIFF.A24", "1234567");
    tic("TOOLS", "UTILS", "TOOLS.ZIP", "A small set of tools");
    env.WriteFile("/node/files/tools.zip", "123");  // found ignoring case
    env.WriteFile("/node/inbound/BROKEN.TIC", "no area, no file\r\n");
  }
}

struct Outcome {
  int exitCode = -1;
  std::string errors;
  std::optional<std::string> report;
  std::optional<std::string> seen;
};

Outcome RunOnce(FakeEnv& env) {
  std::ostringstream console, errors;
  Outcome outcome;
  outcome.exitCode = Run(4, kArgv, env, console, errors);
  outcome.errors = errors.str();
  return outcome;
}

void Look(const FakeEnv& env, Outcome& outcome) {
  outcome.report = env.ReadFile(kReport);
  outcome.seen = env.ReadFile(kSeen);
}

const std::vector<NodeShape>& Shapes() {
  static const std::vector<NodeShape> shapes = {
      {"view 0", 0, Lines({"OLD", "OTHER"}), true},
      {"view 1", 1, Lines({"OLD"}) + "\x1A", true},
      {"view 2", 2, Lines({"OLD"}) + "UNENDED", true},
      {"view 3", 3, "OLD\r\n\x1A" "BEHIND\r\n\x1A\x1A", true},
      {"nothing new but a hidden TIC", 1, Lines({"OLD"}), false},
  };
  return shapes;
}

// The faults each call is failed with; a short transfer is no failure for
// a read, and part of one for a write.
const int kFaults[] = {EIO, ENOSPC, EACCES, EMFILE, EINTR, FakeEnv::kShortRead, FakeEnv::kShortWrite};

std::string FaultName(int fault) {
  if (fault == FakeEnv::kShortRead) return "a short read";
  if (fault == FakeEnv::kShortWrite) return "a short write";
  return std::to_string(fault);
}

struct Expected {
  Outcome undisturbed;
  std::size_t calls = 0;
};

Expected Undisturbed(const NodeShape& shape) {
  FakeEnv env;
  MakeNode(env, shape);
  Expected expected;
  expected.undisturbed = RunOnce(env);
  Look(env, expected.undisturbed);
  expected.calls = env.calls().size();
  return expected;
}

// The next run, undisturbed, reports what is not yet recorded: everything
// when nothing was, nothing when all was.
void ExpectNextRunFinishes(FakeEnv& env, const Expected& expected, bool recorded) {
  Outcome next = RunOnce(env);
  Look(env, next);
  ASSERT_EQ(next.exitCode, 0) << next.errors;
  if (recorded) {
    EXPECT_FALSE(next.report.has_value()) << "reported again";
  } else {
    EXPECT_EQ(next.report, expected.undisturbed.report);
  }
  EXPECT_EQ(next.seen, expected.undisturbed.seen);
}

TEST(FaultSweep, AFailingCallLeavesACompleteRunOrNothingChanged) {
  std::size_t runs = 0, failed = 0;
  std::string calls;
  for (const NodeShape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Expected expected = Undisturbed(shape);
    ASSERT_EQ(expected.undisturbed.exitCode, 0) << expected.undisturbed.errors;
    calls.append(1, ' ').append(std::to_string(expected.calls));
    for (std::size_t n = 1; n <= expected.calls; ++n) {
      for (const int fault : kFaults) {
        FakeEnv env;
        MakeNode(env, shape);
        env.FailCall(n, fault);
        Outcome outcome = RunOnce(env);
        Look(env, outcome);
        const std::string call = std::string(testing::Name(env.calls()[n - 1].kind)) + " " +
                                 env.calls()[n - 1].path;
        SCOPED_TRACE("call " + std::to_string(n) + " (" + call + ") fails with " + FaultName(fault));
        ++runs;
        if (outcome.exitCode == 0) {
          EXPECT_EQ(outcome.errors, "");
          EXPECT_EQ(outcome.report, expected.undisturbed.report);
          EXPECT_EQ(outcome.seen, expected.undisturbed.seen);
          ExpectNextRunFinishes(env, expected, true);
          continue;
        }
        ++failed;
        ASSERT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.errors.starts_with("fileroll: ")) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_FALSE(outcome.report.has_value()) << "a report was left";
        EXPECT_EQ(outcome.seen, shape.seen);
        ExpectNextRunFinishes(env, expected, false);
      }
    }
  }
  std::printf("fault sweep: calls per undisturbed run%s; %zu runs with a fault, %zu of them failed cleanly\n",
              calls.c_str(), runs, failed);
  EXPECT_GT(failed, 0u);
}

TEST(FaultSweep, AStopAfterAnyCallLosesNoAnnouncementAndRecordsNoneUnreported) {
  std::size_t stops = 0, recordedBeforeStop = 0;
  for (const NodeShape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Expected expected = Undisturbed(shape);
    for (std::size_t n = 1; n <= expected.calls; ++n) {
      SCOPED_TRACE("stopped after call " + std::to_string(n));
      FakeEnv env;
      MakeNode(env, shape);
      env.CrashAfter(n);
      RunOnce(env);
      env.Recover();
      ++stops;
      Outcome after;
      Look(env, after);
      // One write and one sync: the old list, or the old one with every new name.
      const bool recorded = after.seen != shape.seen;
      if (recorded) {
        ++recordedBeforeStop;
        EXPECT_EQ(after.seen, expected.undisturbed.seen);
        EXPECT_EQ(after.report, expected.undisturbed.report) << "recorded without its report";
      } else {
        EXPECT_EQ(after.seen, shape.seen);
      }
      ExpectNextRunFinishes(env, expected, recorded && shape.announceNew);
    }
  }
  std::printf("stop sweep: %zu stops, %zu after the seen-list was appended\n", stops, recordedBeforeStop);
  EXPECT_GT(recordedBeforeStop, 0u);
}

}  // namespace
}  // namespace fileroll
