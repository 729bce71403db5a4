/*
 * Checks that a report appears under its name only through Commit, and that an unfinished or
 * failed one leaves the folder as it was. The calls go Create, then Line or Write, then Commit; a
 * ReportFile destroyed without Commit discards its text. The folder listings make sure no
 * temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "report/report_file.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// The earlier report stays whole until the new one replaces it in one step.
TEST(ReportFile, ReplacesTheReportOnlyWhenCommitted) {
  TempDir dir;
  WriteFile(dir / "report.txt", "last week");
  const std::string big(200000, 'b');
  {
    ReportFile out;
    ASSERT_TRUE(out.Create(dir / "report.txt"));
    out.Line("first");
    out.Write(big);
    EXPECT_EQ(ReadFile(dir / "report.txt"), "last week");
    ASSERT_TRUE(out.Commit()) << out.error();
  }
  EXPECT_EQ(ReadFile(dir / "report.txt"), "first\r\n" + big);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.txt"});

  struct stat st;
  ASSERT_EQ(stat((dir / "report.txt").c_str(), &st), 0);
  // The umask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // report must have mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(ReportFile, AnAbandonedReportLeavesNoTrace) {
  TempDir dir;
  WriteFile(dir / "report.txt", "last week");
  {
    ReportFile out;
    ASSERT_TRUE(out.Create(dir / "report.txt"));
    out.Line("never finished");
  }
  EXPECT_EQ(ReadFile(dir / "report.txt"), "last week");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.txt"});
}

TEST(ReportFile, FailuresNameTheReportAndTheReason) {
  TempDir dir;
  ReportFile missing;
  EXPECT_FALSE(missing.Create(dir / "no/such/report.txt"));
  EXPECT_EQ(missing.error(),
            "cannot create report " + (dir / "no/such/report.txt") + ": No such file or directory");

  testing::MakeDir(dir / "folder");
  ReportFile folder;
  // A folder in the report's place is noticed only by Commit, not by Create. The listing below is
  // taken while the object still exists, so the failed Commit itself must have cleaned up.
  ASSERT_TRUE(folder.Create(dir / "folder"));
  folder.Line("text");
  EXPECT_FALSE(folder.Commit());
  EXPECT_EQ(folder.error(), "cannot create report " + (dir / "folder") + ": Is a directory");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

}  // namespace
}  // namespace fileroll
