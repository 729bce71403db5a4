/*
 * Runs the real program as a child process and judges it by its exit code, its two output streams
 * and the files it leaves behind. Tests that need files lay them out in temporary folders and hand
 * testing::In the folder to start in, because the settings file is looked for there. The arguments
 * are the TIC folder, the files folder and the report path, in that order. Expected codes are 0
 * for success, also with nothing to report, 2 for a wrong command line and 203 for running out of
 * memory.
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

// A wrong command line fails with code 2, on standard error only, so that a
// cron line with a typo and its output sent to /dev/null fails loudly.
TEST(CommandLine, AWrongOneFailsWithTheUsageOnStandardErrorAndTouchesNothing) {
  TempDir dir;
  WriteFile(dir / "report.txt", "old");
  WriteFile(dir / "fileroll.cfg", "VIEW 2\r\n");
  struct Case {
    std::vector<std::string> args;
    // A fragment looked for anywhere in standard error, so the wording around it may change
    // freely.
    const char* problem;
  } cases[] = {
      {{}, "TicPath, FilesPath and OutPutName are missing"},
      {{dir / "tic", dir / "files"}, "too few arguments"},
      {{dir / "a", dir / "b", dir / "report.txt", "x"}, "too many arguments"},
      {{"-x", dir / "a", dir / "b", dir / "report.txt"}, "unknown option -x"},
      {{dir / "a", dir / "b", dir / "report.txt", "--frobnicate"}, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const auto result = RunProgram(c.args, testing::In(dir.path()));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(result.err.rfind("fileroll: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\nUsage: fileroll "), std::string::npos);
  }
  // Three of the cases name this existing report. A run that went ahead with nothing to admit
  // would have erased it, so the old text shows that the arguments are refused first.
  EXPECT_EQ(ReadFile(dir / "report.txt"), "old");
  EXPECT_EQ(testing::FolderNames(dir.path()), (std::vector<std::string>{"fileroll.cfg", "report.txt"}));
}

// The help reads on any terminal: ASCII lines of at most 79 columns with LF
// ends, telling every option, the environment and where the files are.
TEST(CommandLine, HelpIsReadableTextOnStandardOutput) {
  for (const char* option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    const auto result = RunProgram({option});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // ASSERT, not EXPECT: the prefix proves the output is not empty, which back() below requires.
    ASSERT_EQ(result.out.rfind("Usage: fileroll ", 0), 0u) << result.out;
    ASSERT_EQ(result.out.back(), '\n');
    // Index of the current line's first byte. At an LF, i - lineStart is the line's length without
    // it: a first line of 79 characters has its LF at 79 and passes, one of 80 fails.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < result.out.size(); ++i) {
      // Unsigned, so that a byte such as 0x80 compares as 128 and not as a negative number. CR,
      // tab and DEL are refused too.
      const unsigned char c = result.out[i];
      ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << i;
      if (c == '\n') {
        EXPECT_LE(i - lineStart, 79u) << result.out.substr(lineStart, i - lineStart);
        lineStart = i + 1;
      }
    }
    for (const char* piece : {"--version", "FILEROLL_DIR", "fileroll.cfg", "fileroll(1)"}) {
      EXPECT_NE(result.out.find(piece), std::string::npos) << piece;
    }
  }
}

TEST(CommandLine, VersionTellsTheVersion) {
  const auto result = RunProgram({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // The whole output is compared, so this line has to change together with the program's version.
  EXPECT_EQ(result.out, "fileroll 2.20.0\n");
  EXPECT_EQ(result.err, "");
}

TEST(RunDriver, SettingsFileInCurrentFolderGivesOneEmptyLine) {
  // Two folders, to tell the one the run starts in from the one the program lies in.
  TempDir cwd, exe;
  testing::MakeDir(cwd / "tic");
  testing::MakeDir(cwd / "files");
  const auto silent = RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, testing::In(cwd.path()));
  EXPECT_EQ(silent.exitCode, 0);
  EXPECT_EQ(silent.out, "");

  // The settings file is read from the current folder only, never beside the program.
  WriteFile(exe / "fileroll.cfg", "VIEW 2\r\n");
  // The program is copied next to a settings file while the run still starts in cwd, which has
  // none yet. Were the program's own folder searched, the output would be an empty line.
  std::filesystem::copy_file(testing::BinaryPath(), exe / "fileroll");
  std::filesystem::permissions(exe / "fileroll", std::filesystem::perms::owner_all);
  testing::RunOptions besideOptions = testing::In(cwd.path());
  besideOptions.program = exe / "fileroll";
  const auto besideProgram =
      RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, besideOptions);
  EXPECT_EQ(besideProgram.out, "");

  // Even an empty settings file brings the line: its presence counts, not its content.
  WriteFile(cwd / "fileroll.cfg", "");
  const auto withCfg = RunProgram({cwd / "tic", cwd / "files", cwd / "r.txt"}, testing::In(cwd.path()));
  EXPECT_EQ(withCfg.exitCode, 0);
  EXPECT_EQ(withCfg.out, "\r\n");
}

TEST(RunDriver, NothingAdmittedErasesAnEarlierReport) {
  TempDir dir;
  testing::MakeDir(dir / "tic");
  testing::MakeDir(dir / "files");
  WriteFile(dir / "report.txt", "last week's report");
  const auto result = RunProgram({dir / "tic", dir / "files", dir / "report.txt"}, testing::In(dir.path()));
  EXPECT_EQ(result.exitCode, 0);
  // With no TICs to admit, the old report is removed rather than left to pass for a new one.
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
  // A TIC whose description takes more memory than the run may (a
  // seen-list, however long, costs none).
  std::string tic = "Area X\r\nFile A.ZIP\r\n";
  // 6 + 249 + 2 = 257 bytes a line, so 200000 lines make 51,400,000 bytes. The limit below is 64
  // << 20 = 67,108,864 bytes for the whole process, which leaves too little for the program and
  // its working copies.
  const std::string line = "LDesc " + std::string(249, 'd') + "\r\n";
  for (int i = 0; i < 200000; ++i) tic += line;
  WriteFile(dir / "tic/A.TIC", tic);
  WriteFile(dir / "files/A.ZIP", "data");
  WriteFile(dir / "report.txt", "last week's report");
  WriteFile(dir / "fileroll.dup", "OLD\r\n");
  testing::RunOptions options = testing::In(dir.path());
  options.program = dir / "fileroll";
  options.memoryLimit = 64l << 20;
  const auto result = RunProgram({dir / "tic", dir / "files", dir / "report.txt"}, options);
  EXPECT_EQ(result.exitCode, 203);
  const std::string fault =
      "\x8E\xE8\xA8\xA1\xAA\xA0 \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD\xA8\xEF "
      "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB: 203h\r\n\x8C\xA5\xE1\xE2\xAE \xAE\xE8\xA8\xA1\xAA\xA8: ";
  // Only the fixed beginning and the closing CR LF are compared; what stands between them is left
  // open.
  EXPECT_EQ(result.out.substr(0, fault.size()), fault);
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  EXPECT_FALSE(FileExists(dir / "report.txt"));
  // The seen-list must keep its bytes, or a run that reported nothing could mark files as seen.
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "OLD\r\n");
}
#endif

}  // namespace
}  // namespace fileroll
