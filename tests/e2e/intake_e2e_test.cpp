// The intake as the real program runs it: the fixture is the support folder,
// since the binary is copied there. Only outcomes that need no report are
// checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "intake/seen_list.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::MakeDir;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Runs a copy of the real binary once per case against a temporary node folder and judges it by
// exit code, error text, the exact bytes of the seen-list and whether a report is left. Each case
// makes its own Fixture and writes its inputs before Run, since the program reads them from disk.
// No state passes from one case to the next.
struct Fixture {
  TempDir dir;
  Fixture() {
    MakeDir(dir / "tic");
    MakeDir(dir / "files");
    std::filesystem::copy_file(testing::BinaryPath(), dir / "fileroll");
    std::filesystem::permissions(dir / "fileroll", std::filesystem::perms::owner_all);
  }
  std::string Dup() const { return dir / "fileroll.dup"; }
  std::string Report() const { return dir / "report.txt"; }
  // Starts the copy inside the fixture with the fixture as current folder, so the seen-list at
  // Dup() is the one the run uses.
  testing::ProgramResult Run() const {
    testing::RunOptions options = testing::In(dir.path());
    options.program = dir / "fileroll";
    return testing::RunProgram({dir / "tic", dir / "files", Report()}, options);
  }
};

TEST(IntakeRun, AHiddenTicIsRecordedAndNoReportIsLeft) {
  Fixture f;
  WriteFile(f.dir / "dontshow.fch", "PRIVATE\r\n");
  WriteFile(f.dir / "tic/SECRET.TIC", "Area private\r\nFile secret.zip\r\n");
  WriteFile(f.dir / "files/secret.zip", "zip");
  // An earlier report is put in place so that its absence afterwards proves the run removed it.
  WriteFile(f.Report(), "last week");
  const auto result = f.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(f.Dup()), "SECRET\r\n");
  EXPECT_FALSE(FileExists(f.Report()));
}

TEST(IntakeRun, HeldAndSeenTicsLeaveTheSeenListAsItWas) {
  Fixture f;
  WriteFile(f.dir / "fileroll.cfg", "SHNOTFOUND YES\r\n");
  // The name has no line end, so even a run that only completed the line would fail the exact
  // comparison below.
  WriteFile(f.Dup(), "OLD");
  WriteFile(f.dir / "tic/OLD.TIC", "Area A\r\nFile OLD.ZIP\r\n");
  WriteFile(f.dir / "files/OLD.ZIP", "zip");
  // LATE.ZIP is never written to files/, so this TIC has to wait and must not be recorded.
  WriteFile(f.dir / "tic/LATE.TIC", "Area A\r\nFile LATE.ZIP\r\nSize 10\r\n");
  const auto result = f.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(f.Dup()), "OLD");
}

TEST(IntakeRun, ALockedSeenListMeansAnotherRunAndNothingIsTouched) {
  Fixture f;
  WriteFile(f.Dup(), "OLD\r\n");
  WriteFile(f.dir / "tic/NEW.TIC", "Area A\r\nFile NEW.ZIP\r\n");
  WriteFile(f.dir / "files/NEW.ZIP", "zip");
  WriteFile(f.Report(), "the other run's report");
  // This object holds the lock from the test's own process, so it has to outlive the run below.
  SeenList otherRun;
  ASSERT_TRUE(otherRun.Open(SystemEnv(), f.Dup()).ok());
  const auto result = f.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "fileroll: " + f.Dup() + ": locked by another run\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(f.Report()), "the other run's report");
  EXPECT_EQ(ReadFile(f.Dup()), "OLD\r\n");
}

TEST(IntakeRun, ASeenListThatCannotBeMadeFailsTheRun) {
  Fixture f;
  // A folder at the seen-list's path makes opening it fail even for root, whom file permissions
  // would not stop.
  MakeDir(f.Dup());
  WriteFile(f.dir / "tic/NEW.TIC", "Area A\r\nFile NEW.ZIP\r\n");
  WriteFile(f.dir / "files/NEW.ZIP", "zip");
  WriteFile(f.Report(), "old report");
  const auto result = f.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "fileroll: " + f.Dup() + ": Is a directory\n");
  // Unlike the locked case, this failure does not keep the old report.
  EXPECT_FALSE(FileExists(f.Report()));
}

// Two DOS-saved seen-lists joined into one: the 0x1A that ended the first
// stands before the names of the second, and the last one may end in its
// own. The names on both sides are seen; the new ones follow the last name.
TEST(IntakeRun, TwoJoinedDosSavedSeenListsKeepEveryNameAndTheAppendFollowsThem) {
  // The literal is split because a hex escape takes every hex digit that follows, so F1 would
  // otherwise be read as part of it.
  const std::string joined = "OLD1\r\n\x1A" "F1\r\n";
  for (const std::string& seen : {joined, joined + "\x1A"}) {
    SCOPED_TRACE(seen.back() == '\x1A' ? "ending in 0x1A" : "ending in CR LF");
    Fixture f;
    WriteFile(f.Dup(), seen);
    // All three names get a TIC and a file, so only the seen-list can keep OLD1 and F1 out of the
    // report.
    for (const std::string name : {"OLD1", "F1", "NEW"}) {
      WriteFile(f.dir / "tic/" + name + ".TIC", "Area A\r\nFile " + name + ".ZIP\r\n");
      WriteFile(f.dir / "files/" + name + ".ZIP", "zip");
    }
    const auto result = f.Run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string report = ReadFile(f.Report());
    EXPECT_NE(report.find("NEW.ZIP"), std::string::npos);
    EXPECT_EQ(report.find("OLD1.ZIP"), std::string::npos);
    EXPECT_EQ(report.find("F1.ZIP"), std::string::npos);
    // Both inputs must end alike: the 11 bytes of joined plus the 5 of NEW and its CR LF. A final
    // 0x1A gives way to the new name, while the inner one stays.
    EXPECT_EQ(ReadFile(f.Dup()), joined + "NEW\r\n");
  }
}

}  // namespace
}  // namespace fileroll
