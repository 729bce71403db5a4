#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "report/report_file.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The earlier report stays whole until the new one replaces it in one step.
TEST(ReportFile, ReplacesTheReportOnlyWhenPublished) {
  TempDir dir;
  WriteFile(dir / "report.txt", "last week");
  const std::string big(200000, 'b');
  {
    ReportFile out(dir / "report.txt");
    ASSERT_TRUE(out.Create(SystemEnv()).ok());
    out.Line("first");
    out.Write(big);
    ASSERT_TRUE(out.Finish().ok());
    EXPECT_EQ(ReadFile(dir / "report.txt"), "last week");
    ASSERT_TRUE(out.Publish(SystemEnv()).ok());
  }
  EXPECT_EQ(ReadFile(dir / "report.txt"), "first\r\n" + big);
  EXPECT_EQ(testing::FolderNames(dir.path()), std::vector<std::string>{"report.txt"});
}

// Every write is converted to the report's set: CP866 pieces byte by byte,
// fills glyph by glyph, and UTF-8 pieces fitted by their code points.
TEST(ReportFile, ConvertsEveryWriteToTheReportsSet) {
  struct Case {
    Charset charset;
    std::string bytes;
  } cases[] = {
      {Charset::kCp866, "\xC9\xCD\xCD\xCD\xBB\xA6\xA6?\x80\xC4\x80\r\n"},
      {Charset::kUtf8, "╔═══╗жж—А─А\r\n"},
      {Charset::kKoi8r, "\xA5\xA0\xA0\xA0\xA8\xD6\xD6?\xE1\x80\xE1\r\n"},
      {Charset::kCp1251, "+===+\xE6\xE6\x97\xC0-\xC0\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ReportFile out(dir / "report.txt");
    out.UseCharset(c.charset);
    ASSERT_TRUE(out.Create(SystemEnv()).ok());
    out.Write("\xC9\xCD");                         // ╔═
    out.Fill(2, '\xCD');                            // ══
    out.Put('\xBB');                                // ╗
    out.Fitted("жж—x", 3, '.', Charset::kUtf8);      // cut after three code points
    out.Fitted("\x80", 2, '\xC4');                  // А, filled with ─
    out.Fill(1, '\x80');                            // А: the upper half starts there
    out.EndLine();
    ASSERT_TRUE(out.Finish().ok());
    ASSERT_TRUE(out.Publish(SystemEnv()).ok());
    EXPECT_EQ(ReadFile(dir / "report.txt"), c.bytes) << CharsetName(c.charset);
  }
}

TEST(ReportFile, FailuresNameTheReportAndTheReason) {
  TempDir dir;
  ReportFile missing(dir / "no/such/report.txt");
  EXPECT_EQ(missing.Create(SystemEnv()).message(),
            "cannot create report " + (dir / "no/such/report.txt") + ": No such file or directory");

  testing::MakeDir(dir / "folder");
  ReportFile folder(dir / "folder");
  ASSERT_TRUE(folder.Create(SystemEnv()).ok());
  folder.Line("text");
  ASSERT_TRUE(folder.Finish().ok());
  EXPECT_EQ(folder.Publish(SystemEnv()).message(), "cannot create report " + (dir / "folder") + ": Is a directory");
  EXPECT_EQ(testing::FolderNames(dir.path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

}  // namespace
}  // namespace fileroll
