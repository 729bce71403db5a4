// A run whose report cannot be put in place fails as a whole: one line on
// standard error, exit code 1, nothing at OutPutName, no temporary file, and
// the seen-list as it was, so the next run announces the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A node with one new TIC, an older seen-list and the program beside them.
struct Node {
  Node() {
    WriteFile(dir / "inbound/NODEDIFF.TIC",
              "Area NODELIST\r\nFile NODEDIFF.A21\r\nSize 5\r\nDesc Weekly nodelist difference\r\n");
    WriteFile(dir / "files/NODEDIFF.A21", "12345");
    WriteFile(dir / "fileroll.dup", seen);
    std::filesystem::copy_file(testing::BinaryPath(), dir / "fileroll");
    std::filesystem::permissions(dir / "fileroll", std::filesystem::perms::owner_all);
  }

  testing::ProgramResult Run(const std::string& outPutName, long fileSizeLimit = -1) const {
    testing::RunOptions options = testing::In(dir.path());
    options.program = dir / "fileroll";
    options.fileSizeLimit = fileSizeLimit;
    return testing::RunProgram({dir / "inbound", dir / "files", outPutName}, options);
  }

  // Names in the report's folder other than the node's own.
  std::vector<std::string> Leftovers(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("report.txt", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  std::string seen = "OLDFILE\r\n";
};

void ExpectFailedRun(const testing::ProgramResult& result, const std::string& file,
                     const std::string& reason) {
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "fileroll: cannot create report " + file + ": " + reason + "\n");
}

TEST(ReportFailure, ReportInAMissingFolder) {
  Node node;
  const std::string report = node.dir / "missing/report.txt";
  const auto result = node.Run(report);
  ExpectFailedRun(result, report, "No such file or directory");
  EXPECT_FALSE(FileExists(report));
  EXPECT_EQ(ReadFile(node.dir / "fileroll.dup"), node.seen);
}

TEST(ReportFailure, OutPutNameIsADirectory) {
  Node node;
  testing::MakeDir(node.dir / "report.txt");
  const auto result = node.Run(node.dir / "report.txt");
  ExpectFailedRun(result, node.dir / "report.txt", "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(node.dir / "report.txt"));
  EXPECT_EQ(node.Leftovers(node.dir.path()), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(ReadFile(node.dir / "fileroll.dup"), node.seen);
}

// The disk fills up part-way: the earlier report is gone too, so a script
// cannot post it a second time.
TEST(ReportFailure, WriteFailsPartWay) {
  Node node;
  WriteFile(node.dir / "report.txt", "last week's report");
  const auto result = node.Run(node.dir / "report.txt", 200);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "fileroll: cannot write report " + (node.dir / "report.txt") + ": File too large\n");
  EXPECT_EQ(node.Leftovers(node.dir.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(node.dir / "fileroll.dup"), node.seen);

  const auto retry = node.Run(node.dir / "report.txt");
  EXPECT_EQ(retry.exitCode, 0) << retry.err;
  const std::string report = ReadFile(node.dir / "report.txt");
  EXPECT_NE(report.find("NODEDIFF.A21          5 Weekly nodelist difference"), std::string::npos);
  EXPECT_EQ(ReadFile(node.dir / "fileroll.dup"), node.seen + "NODEDIFF\r\n");
}

// The report is complete but the seen-list cannot grow: the report goes, so
// the files are announced once, by the next run that can record them.
TEST(ReportFailure, SeenListAppendFails) {
  Node node;
  node.seen = std::string(1000, 'x') + "\r\n";
  WriteFile(node.dir / "fileroll.dup", node.seen);
  const auto result = node.Run(node.dir / "report.txt", 1004);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("fileroll.dup"), std::string::npos) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_EQ(node.Leftovers(node.dir.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(node.dir / "fileroll.dup"), node.seen);
}

}  // namespace
}  // namespace fileroll
