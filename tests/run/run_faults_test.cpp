// The faults a sysop meets, each failing the run with its own message: a
// file that is there but cannot be read is never taken for a missing one,
// and an old report that cannot be removed is never left to be posted again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>
#include <string>

#include "fake_env.h"
#include "intake/desc_store.h"
#include "run/run.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::Lines;
using Kind = FakeEnv::CallKind;

constexpr char kReport[] = "/node/report.txt";
const char* const kArgv[] = {"/node/fileroll", "/node/inbound", "/node/files", kReport};
const std::string kSeenBefore = Lines({"OLD"});

void MakeNode(FakeEnv& env, bool announce) {
  env.SetCurrentFolder("/node/");
  env.MakeFolder("/node/inbound");
  env.MakeFolder("/node/files");
  env.WriteFile("/node/header.tpl", Lines({"NEW FILES"}));
  env.WriteFile("/node/end.tpl", Lines({"@@@@FILES2 files"}));
  env.WriteFile("/node/dontshow.fch", Lines({"PRIVATE"}));
  env.WriteFile("/node/fileroll.dup", kSeenBefore);
  env.WriteFile(kReport, "last week's report");
  env.WriteFile("/node/inbound/OLD.TIC", Lines({"Area A", "File OLD.ZIP"}));
  env.WriteFile("/node/files/OLD.ZIP", "old");
  if (announce) {
    env.WriteFile("/node/inbound/NEW.TIC", Lines({"Area A", "File NEW.ZIP", "Desc new"}));
    env.WriteFile("/node/files/NEW.ZIP", "new");
  }
}

// The number of the first call of `kind` on `path` in an undisturbed run.
std::optional<std::uint64_t> CallNumber(bool announce, Kind kind, const std::string& path) {
  FakeEnv env;
  MakeNode(env, announce);
  std::ostringstream console, errors;
  EXPECT_EQ(Run(4, kArgv, env, console, errors), 0) << errors.str();
  for (std::size_t i = 0; i < env.calls().size(); ++i) {
    // The folders the run derives end in the system's separator.
    std::string called = env.calls()[i].path;
    std::replace(called.begin(), called.end(), '\\', '/');
    if (env.calls()[i].kind == kind && called == path) return i + 1;
  }
  return std::nullopt;
}

TEST(RunFaults, AFileThatIsThereButCannotBeReadFailsTheRunNamingIt) {
  struct Case {
    const char* what;
    bool announce;
    Kind kind;
    std::string path;
    int error;
    std::string message;
  };
  const Case cases[] = {
      {"a read error in the seen-list", true, Kind::kReadAt, "/node/fileroll.dup", EIO,
       "/node/fileroll.dup: Input/output error"},
      {"the seen-list cannot be opened", true, Kind::kLock, "/node/fileroll.dup", EACCES,
       "/node/fileroll.dup: Permission denied"},
      {"header.tpl cannot be opened", true, Kind::kOpenForReading, "/node/header.tpl", EACCES,
       "/node/header.tpl: Permission denied"},
      {"header.tpl cannot be opened for want of descriptors", true, Kind::kOpenForReading,
       "/node/header.tpl", EMFILE, "/node/header.tpl: Too many open files"},
      {"end.tpl cannot be read", true, Kind::kRead, "/node/end.tpl", EIO, "/node/end.tpl: Input/output error"},
      {"dontshow.fch cannot be opened", true, Kind::kOpenForReading, "/node/dontshow.fch", EACCES,
       "/node/dontshow.fch: Permission denied"},
      {"a TIC cannot be read", true, Kind::kRead, "/node/inbound/NEW.TIC", EIO,
       "/node/inbound/NEW.TIC: Input/output error"},
      {"an announced file cannot be looked at", true, Kind::kFolderLength, "/node/files/NEW.ZIP", EACCES,
       "/node/files/NEW.ZIP: Permission denied"},
      {"fileroll.cfg cannot be opened", true, Kind::kOpenForReading, "fileroll.cfg", EACCES,
       "fileroll.cfg: Permission denied"},
      {"the report folder cannot be synced after the rename", true, Kind::kSyncFolder, "/node/", EIO,
       "cannot write report /node/report.txt: Input/output error"},
      {"nothing new, and the old report cannot be removed", false, Kind::kRemoveFile, kReport, EIO,
       "cannot remove report /node/report.txt: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::uint64_t> n = CallNumber(c.announce, c.kind, c.path);
    if (!n.has_value()) {
      ADD_FAILURE() << "no such call";
      continue;
    }
    FakeEnv env;
    MakeNode(env, c.announce);
    env.FailCall(*n, c.error);
    std::ostringstream console, errors;
    EXPECT_EQ(fileroll::Run(4, kArgv, env, console, errors), 1);
    std::string message = errors.str();
    std::replace(message.begin(), message.end(), '\\', '/');
    EXPECT_EQ(message, "fileroll: " + c.message + "\n");
    // An old report that cannot be removed is the one file left at OutPutName.
    if (c.kind != Kind::kRemoveFile) {
      EXPECT_FALSE(env.Exists(kReport));
    }
    EXPECT_EQ(env.ReadFile("/node/fileroll.dup"), kSeenBefore);
  }
}

// One write over the old list's end and one sync: a stop between them
// leaves the old list, never the new names behind the 0x1A mark.
TEST(RunFaults, AStopInTheMiddleOfTheAppendLeavesTheOldList) {
  const std::string seen = Lines({"OLD"}) + "\x1A";
  const std::optional<std::uint64_t> write = CallNumber(true, Kind::kWriteAt, "/node/fileroll.dup");
  ASSERT_TRUE(write.has_value());
  FakeEnv env;
  MakeNode(env, true);
  env.WriteFile("/node/fileroll.dup", seen);
  env.CrashAfter(*write);
  std::ostringstream console, errors;
  fileroll::Run(4, kArgv, env, console, errors);
  env.Recover();
  EXPECT_EQ(env.ReadFile("/node/fileroll.dup"), seen);
}

// On a nearly full disk the scratch file gives its space back at once, so
// the report, which re-reads those lines from the TICs, still fits.
TEST(RunFaults, AScratchFileThatFillsTheDiskGivesItsSpaceBack) {
  FakeEnv env;
  env.MakeFolder("/node");
  env.SetSpaceLimit(600 * 1024);
  const std::int64_t before = env.UsedSpace();
  DescStore store(env, "/node/", 0);
  std::string packed;
  for (int i = 0; i < 6000; ++i) packed += std::string(1, static_cast<char>(200)) + std::string(200, 'd');
  const std::uint64_t ref = store.Keep(packed);  // over a megabyte: written at once, and refused
  DescList lines;
  EXPECT_FALSE(store.Load(ref, lines));
  EXPECT_EQ(env.UsedSpace(), before);
}

// The log is told of the run, not a part of it: a log that cannot be
// written is told once on standard error, and the run stands.
TEST(RunFaults, ALogThatCannotBeWrittenIsToldOnceAndTheRunStands) {
  for (const int fault : {0, ENOSPC}) {
    SCOPED_TRACE(fault);
    FakeEnv env;
    MakeNode(env, true);
    const std::string log = fault == 0 ? "/node/logs/fileroll.log" : "/node/fileroll.log";
    env.WriteFile("/node/fileroll.cfg", Lines({"LOGFILE " + log}));
    if (fault != 0) {
      FakeEnv probe;
      MakeNode(probe, true);
      probe.WriteFile("/node/fileroll.cfg", Lines({"LOGFILE " + log}));
      std::ostringstream console, errors;
      ASSERT_EQ(fileroll::Run(4, kArgv, probe, console, errors), 0);
      const auto& calls = probe.calls();
      const auto at = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == Kind::kAppendLine; });
      ASSERT_NE(at, calls.end());
      env.FailCall(static_cast<std::uint64_t>(at - calls.begin() + 1), fault);
    }
    std::ostringstream console, errors;
    EXPECT_EQ(fileroll::Run(4, kArgv, env, console, errors), 0);
    EXPECT_EQ(errors.str(), "fileroll: cannot write log " + log + ": " +
                                (fault == 0 ? "No such file or directory" : "No space left on device") + "\n");
    EXPECT_EQ(env.ReadFile("/node/fileroll.dup"), Lines({"OLD", "NEW"}));
    EXPECT_TRUE(env.Exists(kReport));
  }
}

}  // namespace
}  // namespace fileroll
