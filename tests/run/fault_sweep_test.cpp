// Every call a run makes to the file system can fail, and the machine can
// stop after any of them. Each node shape below is run once undisturbed to
// log its calls; then once for each call failing with each fault, and once
// stopped after each call with the bytes that were never synced dropped.
// After each, the run either succeeded (exit 0, the report and the
// seen-list exactly as an undisturbed run leaves them) or failed cleanly
// (exit 1, one line on standard error, no report, the seen-list as the run
// found it); after a stop, the seen-list holds the old names or the old and
// all new ones, and the names it gained are in the complete report. Either
// way the next undisturbed run reports exactly the TICs that are not
// recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_env.h"
#include "run/run.h"
#include "sweep_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::Disturbance;
using testing::FakeEnv;
using testing::Lines;

constexpr char kReport[] = "/node/out/report.txt";
constexpr char kSeen[] = "/node/fileroll.dup";
const char* const kArgv[] = {"/node/fileroll", "/node/inbound", "/node/files", kReport};

// The faults each call is failed with; a short transfer is no failure for
// a read, and part of one for a write.
const std::vector<int> kFaults = {EIO, ENOSPC, EACCES, EMFILE, EINTR, FakeEnv::kShortRead, FakeEnv::kShortWrite};
// For a node of many TICs: one failure stands for all the errno values,
// which the fake fails alike.
const std::vector<int> kFewerFaults = {EIO, FakeEnv::kShortRead, FakeEnv::kShortWrite};

// What a node holds before the swept run.
struct NodeShape {
  const char* name;
  int view;
  std::string seen;  // the seen-list before the first run; empty: none
  bool announceNew;  // the new TICs' files are there (else only hidden, held and seen ones)
  // A run reported before; then the held TIC's file came, and a new TIC.
  bool afterARun = false;
  unsigned cores = 1;
  int moreTics = 0;  // TICs of files that are there, beside the others
  const std::vector<int>* faults = &kFaults;
};

void PrintTo(const NodeShape& shape, std::ostream* out) { *out << shape.name; }

void Tic(FakeEnv& env, const std::string& base, const std::string& area, const std::string& file,
         const std::string& desc) {
  env.WriteFile("/node/inbound/" + base + ".TIC", Lines({"Area " + area, "File " + file, "Size 5", "LDesc " + desc}));
}

void MakeNode(FakeEnv& env, const NodeShape& shape) {
  env.SetCurrentFolder("/node/");
  env.SetCores(shape.cores);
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
  if (!shape.seen.empty()) env.WriteFile(kSeen, shape.seen);
  env.WriteFile(kReport, "last week's report");
  Tic(env, "OLD", "UTILS", "OLD.ZIP", "reported last week");
  env.WriteFile("/node/files/OLD.ZIP", "12345");
  Tic(env, "SECRET", "PRIVATE", "SECRET.ZIP", "hidden");
  env.WriteFile("/node/files/SECRET.ZIP", "12345");
  Tic(env, "LATE", "UTILS", "LATE.ZIP", "its file is still on its way");
  if (shape.announceNew) {
    Tic(env, "NODEDIFF", "NODELIST", "NODEDIFF.A24", "Weekly nodelist difference, long enough to wrap onto a second line");
    env.WriteFile("/node/files/NODEDIFF.A24", "1234567");
    Tic(env, "TOOLS", "UTILS", "TOOLS.ZIP", "A small set of tools");
    env.WriteFile("/node/files/tools.zip", "123");  // found ignoring case
    env.WriteFile("/node/inbound/BROKEN.TIC", "no area, no file\r\n");
  }
  for (int i = 0; i < shape.moreTics; ++i) {
    const std::string base = "MORE" + std::to_string(i);
    Tic(env, base, i % 2 == 0 ? "NODELIST" : "UTILS", base + ".ZIP", "One of many");
    env.WriteFile("/node/files/" + base + ".ZIP", "1234");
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

// The node as the swept run finds it; its seen-list then.
std::string Prepare(FakeEnv& env, const NodeShape& shape) {
  MakeNode(env, shape);
  if (shape.afterARun) {
    const Outcome first = RunOnce(env);
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    env.WriteFile("/node/files/LATE.ZIP", "12345");
    Tic(env, "FRESH", "NODELIST", "FRESH.ZIP", "Came after the first run");
    env.WriteFile("/node/files/FRESH.ZIP", "1");
  }
  return env.ReadFile(kSeen).value_or("");
}

const NodeShape kShapes[] = {
    {"view 0", 0, Lines({"OLD", "OTHER"}), true},
    {"view 1", 1, Lines({"OLD"}) + "\x1A", true},
    {"view 2", 2, Lines({"OLD"}) + "UNENDED", true},
    {"view 3", 3, "OLD\r\n\x1A" "BEHIND\r\n\x1A\x1A", true},
    {"nothing new but a hidden TIC", 1, Lines({"OLD"}), false},
    {"no seen-list yet", 1, "", true},
    {"a second run, after one that reported", 1, Lines({"OLD"}), true, true},
// Under Wine, where the Windows build's tests run, a thread takes
// milliseconds to start: the rows on two cores run on POSIX builds only.
#if !defined(_WIN32)
    // The listing of FilesPath, the seen-list and the ordering's ranks are
    // taken beside the scan.
    {"two cores", 1, Lines({"OLD", "GONE1", "GONE2"}), true, false, 2},
    // More than 64 TICs to read: two batches, read on two threads.
    {"two cores, two batches of TICs", 1, Lines({"OLD", "GONE1", "GONE2"}), true, false, 2, 60, &kFewerFaults},
#endif
};

struct Expected {
  std::string seenBefore;  // as the swept run finds it
  Outcome undisturbed;
  std::vector<FakeEnv::Call> calls;
};

Expected Undisturbed(const NodeShape& shape) {
  FakeEnv env;
  Expected expected;
  expected.seenBefore = Prepare(env, shape);
  testing::RunDisturbed(env, {}, [&] { expected.undisturbed = RunOnce(env); }, &expected.calls);
  Look(env, expected.undisturbed);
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

class FaultSweep : public ::testing::TestWithParam<NodeShape> {};

TEST_P(FaultSweep, AFailingCallLeavesACompleteRunOrNothingChanged) {
  const NodeShape& shape = GetParam();
  const Expected expected = Undisturbed(shape);
  ASSERT_EQ(expected.undisturbed.exitCode, 0) << expected.undisturbed.errors;
  std::size_t runs = 0, unreached = 0, failed = 0;
  for (const FakeEnv::Call& call : expected.calls) {
    for (const int fault : *shape.faults) {
      const Disturbance failing = testing::Failing(call, fault);
      SCOPED_TRACE(Describe(failing));
      FakeEnv env;
      Prepare(env, shape);
      Outcome outcome;
      unreached += testing::RunDisturbed(env, failing, [&] { outcome = RunOnce(env); }) ? 0 : 1;
      Look(env, outcome);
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
      EXPECT_EQ(outcome.seen.value_or(""), expected.seenBefore);
      ExpectNextRunFinishes(env, expected, false);
    }
  }
  std::printf("fault sweep: %zu calls in the undisturbed run; %zu runs with a fault (%zu at a call that did not "
              "come), %zu of them failed cleanly\n",
              expected.calls.size(), runs, unreached, failed);
  EXPECT_GT(failed, 0u);
}

TEST_P(FaultSweep, AStopAfterAnyCallLosesNoAnnouncementAndRecordsNoneUnreported) {
  const NodeShape& shape = GetParam();
  const Expected expected = Undisturbed(shape);
  std::size_t unreached = 0, recordedBeforeStop = 0;
  for (const FakeEnv::Call& call : expected.calls) {
    const Disturbance stop = testing::StoppedAfter(call);
    SCOPED_TRACE(Describe(stop));
    FakeEnv env;
    Prepare(env, shape);
    unreached += testing::RunDisturbed(env, stop, [&] { RunOnce(env); }) ? 0 : 1;
    Outcome after;
    Look(env, after);
    // One write and one sync: the old list, or the old one with every new name.
    const bool recorded = after.seen.value_or("") != expected.seenBefore;
    if (recorded) {
      ++recordedBeforeStop;
      EXPECT_EQ(after.seen, expected.undisturbed.seen);
      EXPECT_EQ(after.report, expected.undisturbed.report) << "recorded without its report";
    }
    ExpectNextRunFinishes(env, expected, recorded && shape.announceNew);
  }
  std::printf("stop sweep: %zu stops (%zu after a call that did not come), %zu after the seen-list was appended\n",
              expected.calls.size(), unreached, recordedBeforeStop);
  EXPECT_GT(recordedBeforeStop, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FaultSweep, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<NodeShape>& info) {
                           return testing::TestName(info.param.name);
                         });

}  // namespace
}  // namespace fileroll
