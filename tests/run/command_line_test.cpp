/*
 * Checks how the program's words become a CommandLine: options, the three paths and, for a wrong
 * line, the text of the error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"

namespace fileroll {
namespace {

CommandLine Parse(std::vector<std::string> words) {
  // The program name goes in before any pointer is taken, since an insertion moves the strings.
  // They are gone once Parse returns, so the result must not point into argv.
  words.insert(words.begin(), "fileroll");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsStandAnywhereBundledOrApart) {
  const CommandLine a = Parse({"-nq", "tic", "-c", "node/f.cfg", "files", "out"});
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.command, Command::kRun);
  EXPECT_TRUE(a.dryRun);
  EXPECT_EQ(a.verbosity, Verbosity::kQuiet);
  EXPECT_EQ(a.settingsFile, "node/f.cfg");
  EXPECT_EQ(a.ticPath + " " + a.filesPath + " " + a.outPutName, "tic files out");

  // The later of -q and -v wins, -c accepts its file in the same word, and after "--" a word with
  // a dash is a path. A lone "-" as OutPutName means the console.
  const CommandLine b = Parse({"-q", "-v", "-cf.cfg", "--", "-tic", "files", "-"});
  EXPECT_EQ(b.error, "");
  EXPECT_EQ(b.verbosity, Verbosity::kVerbose);
  EXPECT_EQ(b.settingsFile, "f.cfg");
  EXPECT_EQ(b.ticPath + " " + b.outPutName, "-tic -");
  EXPECT_TRUE(ReportsToConsole(b));

  EXPECT_EQ(Parse({"--check", "-c", "f.cfg"}).command, Command::kCheck);
  // Help is granted although two paths alone would be too few.
  EXPECT_EQ(Parse({"a", "--help", "b"}).command, Command::kHelp);
  EXPECT_EQ(Parse({"--version"}).command, Command::kVersion);
}

// An option error is reported even when the three paths are right, and a final -c without a file
// is wrong even if an earlier -c had one.
TEST(CommandLine, AWrongOneSaysWhatIsWrong) {
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{}, "TicPath, FilesPath and OutPutName are missing"},
      {{"a", "b"}, "too few arguments: TicPath, FilesPath and OutPutName are wanted"},
      {{"a", "b", "c", "d"}, "too many arguments: TicPath, FilesPath and OutPutName are wanted"},
      {{"-x", "a", "b", "c"}, "unknown option -x"},
      {{"--dry-run", "a", "b", "c"}, "unknown option --dry-run"},
      {{"a", "b", "c", "-c"}, "-c needs the settings file"},
      {{"-c", "f", "a", "b", "c", "-c"}, "-c needs the settings file"},
      {{"--check", "a", "b", "c"}, "--check takes no TicPath, FilesPath or OutPutName"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.words).error, c.error) << c.words.size();
  }
}

}  // namespace
}  // namespace fileroll
