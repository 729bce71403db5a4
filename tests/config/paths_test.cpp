/*
 * Checks how the folders of a run are derived and where the program's own folder is taken from.
 * Folder paths get a final separator when they lack one, and the program folder keeps the
 * separator it ends with, so a file name can be appended to either.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/program_path.h"
#include "config/run_context.h"

namespace fileroll {
namespace {

TEST(Paths, FoldersGainOneFinalSeparatorAndAreNeverCut) {
  const std::string sep(1, kSeparator);
  std::string longFolder(301, 'd');
  longFolder[0] = kSeparator;
  struct Case {
    std::string in, out;
  } cases[] = {{sep + "var" + sep + "tic" + sep, sep + "var" + sep + "tic" + sep},
               {sep + "var" + sep + "tic", sep + "var" + sep + "tic" + sep},
               {"", sep},
               {longFolder, longFolder + sep}};
  for (const Case& c : cases) {
    const Paths p = DerivePaths(c.in, c.in, c.in, "");
    EXPECT_EQ(p.ticPath, c.out);
    EXPECT_EQ(p.filesPath, c.out);
    // The output name is a file, not a folder: it gets no separator, and an empty one stays empty.
    EXPECT_EQ(p.outPutName, c.in);
  }
}

#ifdef _WIN32
TEST(Paths, ProgramDirIsTheFolderOfTheRunningProgram) {
  // Windows gives the program's full path whatever argv[0] says.
  const std::string dir = ProgramDir("fileroll");
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '\\');
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}
#else
TEST(Paths, ProgramDirIsArgv0UpToItsLastSlash) {
  EXPECT_EQ(ProgramDir("/opt/node/fileroll"), "/opt/node/");
  EXPECT_EQ(ProgramDir("./fileroll"), "./");
  // Without a slash the result is empty, not "./".
  EXPECT_EQ(ProgramDir("fileroll"), "");
  EXPECT_EQ(ProgramDir(nullptr), "");
}
#endif

}  // namespace
}  // namespace fileroll
