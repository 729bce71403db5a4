// Where the report goes: a symbolic link at OutPutName is written through to
// its target and never replaced, a device or FIFO is never replaced at all,
// and "-" is standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e_node.h"

namespace fileroll {
namespace {

namespace fs = std::filesystem;
using testing::E2eNode;
using testing::FileExists;
using testing::ReadFile;

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// What a run into a plain file writes, for the same node.
std::string PlainReport(const char* tic) {
  E2eNode node;
  node.Announce(tic);
  EXPECT_EQ(node.Run().exitCode, 0);
  return ReadFile(node.Report());
}

TEST(ReportPath, ALinkIsWrittenThroughAndRemovedThroughButStaysALink) {
  const std::string first = PlainReport("NEW001"), second = PlainReport("NEW002");
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "a dangling link" : "a link to an earlier report");
    E2eNode node;
    testing::MakeDir(node.dir / "reports");
    if (!dangling) testing::WriteFile(node.dir / "reports/newfiles.txt", "last week's report");
    // A relative target counts from the link's folder.
    fs::create_symlink("reports/newfiles.txt", node.dir / "report.txt");
    node.Announce("NEW001");
    auto result = node.Run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsLink(node.Report()));
    EXPECT_EQ(ReadFile(node.dir / "reports/newfiles.txt"), first);
    EXPECT_EQ(testing::FolderNames(node.dir / "reports"), std::vector<std::string>{"newfiles.txt"});

    // Nothing new: the report goes, the link stays for the next one.
    result = node.Run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsLink(node.Report()));
    EXPECT_FALSE(FileExists(node.dir / "reports/newfiles.txt"));

    fs::remove(node.dir / "inbound/NEW001.TIC");
    node.Announce("NEW002");
    result = node.Run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsLink(node.Report()));
    EXPECT_EQ(ReadFile(node.dir / "reports/newfiles.txt"), second);
  }
}

TEST(ReportPath, AFifoOrALinkToOneIsRefusedBeforeAnythingIsTouched) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "a link to a FIFO" : "a FIFO");
    E2eNode node;
    node.Announce("NEW001");
    const std::string fifo = node.dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string report = throughLink ? node.dir / "report.txt" : fifo;
    if (throughLink) fs::create_symlink(fifo, report);
    const auto result = node.Run(report);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "fileroll: cannot create report " + report +
                              ": not a regular file (- puts the report on standard output)\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(IsLink(report), throughLink);
    EXPECT_FALSE(FileExists(node.Dup()));
  }
}

// "-": the report on standard output and nothing else there (not the
// settings file's empty line), recorded as a file's would be; no file named
// "-" is made or removed.
TEST(ReportPath, ADashIsStandardOutput) {
  const std::string expected = PlainReport("NEW001");
  E2eNode node;
  node.Support("fileroll.cfg", "VIEW 1\r\n");
  node.Announce("NEW001");
  auto result = node.Run("-");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(node.Dup()), "NEW001\r\n");
  EXPECT_FALSE(FileExists(node.dir / "-"));

  testing::WriteFile(node.dir / "-", "a file named -");
  result = node.Run("-");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(node.dir / "-"), "a file named -");
}

}  // namespace
}  // namespace fileroll
