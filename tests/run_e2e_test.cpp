/*
 * Runs the built program as a child process in temporary folders and checks what a caller sees:
 * exit code, exact output bytes and the files left behind. Each test lays out its own folders
 * first, then starts the program with a chosen current folder, since the settings file is looked
 * up there. Output is compared with its carriage returns and high bytes intact.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Repeats only the first character of c, so a one-byte string such as "\xCD" serves as the
// pattern.
std::string Run(std::size_t n, const std::string& c) { return std::string(n, c[0]); }

// The 80-column rows follow each other without line breaks: 13 + 54 + 13 and 17 + 46 + 17
// characters each fill a row exactly.
std::string ExpectedUsage() {
  return Run(80, "\xCD") + Run(13, ">") + " Tarquel & Quillstonebridges Present [FileRoll v2.20] " +
         Run(13, "<") + Run(17, "\xF9") + " The generator of statistics from *.tic files " +
         Run(17, "\xF9") + Run(80, "\xC4") + Run(16, " ") +
         "Use: FileRoll.exe TicPath FilesPath OutPutName\r\n\r\n" + Run(21, " ") +
         "TicPath    - Path to *.tic folder.\r\n" + Run(21, " ") +
         "FilesPath  - Path to files folder.\r\n" + Run(21, " ") +
         "OutPutName - Name of file to create.\r\n" + Run(80, "\xC4");
}

TEST(UsageScreen, AnyArgumentCountButThreeShowsItAndTouchesNothing) {
  TempDir dir;
  WriteFile(dir / "report.txt", "old");
  WriteFile(dir / "fileroll.cfg", "VIEW 2\r\n");
  // Counts of 0, 1, 2 and 4; "--version" with a second argument is judged by the count like the
  // rest.
  const std::vector<std::vector<std::string>> argLists = {
      {}, {"--help"}, {"--version", "x"}, {dir / "tic", dir / "files"},
      {dir / "a", dir / "b", dir / "report.txt", "x"}};
  for (const auto& args : argLists) {
    const auto result = RunProgram(args, testing::In(dir.path()));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, ExpectedUsage());
    // Checks the expected text too: five rows of 80, then 66 + 57 + 57 + 59 for the lines ending
    // in CR LF.
    EXPECT_EQ(result.out.size(), 639u);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(ReadFile(dir / "report.txt"), "old");
}

TEST(UsageScreen, VersionAloneTellsTheVersion) {
  const auto result = RunProgram({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "fileroll 2.20.0\n");
  EXPECT_EQ(result.err, "");
}

// The first run sets the silent baseline, so the empty line in the last one can come only from the
// settings file.
TEST(RunDriver, SettingsFileInCurrentFolderGivesOneEmptyLine) {
  TempDir cwd, exe;
  testing::MakeDir(cwd / "tic");
  testing::MakeDir(cwd / "files");
  const auto silent = RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, testing::In(cwd.path()));
  EXPECT_EQ(silent.exitCode, 0);
  EXPECT_EQ(silent.out, "");

  // The settings file is read from the current folder only, never beside the program.
  WriteFile(exe / "fileroll.cfg", "VIEW 2\r\n");
  // The program is copied so that its own folder differs from the current one.
  std::filesystem::copy_file(testing::BinaryPath(), exe / "fileroll");
  std::filesystem::permissions(exe / "fileroll", std::filesystem::perms::owner_all);
  testing::RunOptions besideOptions = testing::In(cwd.path());
  besideOptions.program = exe / "fileroll";
  const auto besideProgram =
      RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, besideOptions);
  EXPECT_EQ(besideProgram.out, "");

  // An empty file is enough: its presence brings the line, not a setting in it.
  WriteFile(cwd / "fileroll.cfg", "");
  const auto withCfg = RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, testing::In(cwd.path()));
  EXPECT_EQ(withCfg.exitCode, 0);
  EXPECT_EQ(withCfg.out, "\r\n");
}

// The TIC folder is empty, so the run has nothing to report and must not leave the old report
// standing as if it were new.
TEST(RunDriver, NothingAdmittedErasesAnEarlierReport) {
  TempDir dir;
  testing::MakeDir(dir / "tic");
  testing::MakeDir(dir / "files");
  WriteFile(dir / "report.txt", "last week's report");
  const auto result = RunProgram({dir / "tic", dir / "files", dir / "report.txt"}, testing::In(dir.path()));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(FileExists(dir / "report.txt"));
  // A missing report is no error either.
  const auto again = RunProgram({dir / "tic", dir / "files", dir / "report.txt"}, testing::In(dir.path()));
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err, "");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A sanitizer's shadow memory cannot live under an address-space limit.
TEST(RunDriver, RunningOutOfMemoryReportsTheFaultAndLeavesNoReport) {
  TempDir dir;
  std::filesystem::copy_file(testing::BinaryPath(), dir / "fileroll");
  std::filesystem::permissions(dir / "fileroll", std::filesystem::perms::owner_all);
  // A TIC with its file in place gives the run something to announce, so the missing report below
  // is not the nothing-new case.
  WriteFile(dir / "tic/A.TIC", "Area X\r\nFile A.ZIP\r\n");
  WriteFile(dir / "files/A.ZIP", "data");
  WriteFile(dir / "report.txt", "last week's report");
  // A seen-list far larger than the memory the run may take.
  WriteFile(dir / "fileroll.dup", "");
  // Growing the file by resizing writes no data; the ull suffix keeps 4 << 30 from overflowing an
  // int.
  std::filesystem::resize_file(dir / "fileroll.dup", 4ull << 30);
  testing::RunOptions options = testing::In(dir.path());
  options.program = dir / "fileroll";
  // 256 MiB, a sixteenth of the seen-list's 4 GiB.
  options.memoryLimit = 256l << 20;
  const auto result = RunProgram({dir / "tic", dir / "files", dir / "report.txt"}, options);
  // The exit code is decimal 203, though the message prints the same digits with an h.
  EXPECT_EQ(result.exitCode, 203);
  const std::string fault =
      "\x8E\xE8\xA8\xA1\xAA\xA0 \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD\xA8\xEF "
      "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB: 203h\r\n\x8C\xA5\xE1\xE2\xAE \xAE\xE8\xA8\xA1\xAA\xA8: ";
  // Only the start and the closing CR LF are pinned; the text between them may vary.
  EXPECT_EQ(result.out.substr(0, fault.size()), fault);
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  EXPECT_FALSE(FileExists(dir / "report.txt"));
  // The failed run must leave the seen-list at its full length.
  EXPECT_EQ(std::filesystem::file_size(dir / "fileroll.dup"), 4ull << 30);
}
#endif

}  // namespace
}  // namespace fileroll
