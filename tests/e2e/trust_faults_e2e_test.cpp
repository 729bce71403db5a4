// Every write a run makes can fail: the report cannot be made, or stops
// part-way; the seen-list cannot be made, or stops part-way. Each failure
// gives one line on standard error naming the file and the reason, exit
// code 1, no report (not even last week's) and the seen-list byte for byte
// as before; once the fault is gone, the next run reports everything.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;

constexpr int kTics = 40;

// A node with older seen names and kTics new TICs, reporting in view 0.
struct FaultNode : E2eNode {
  explicit FaultNode(const std::string& seen) {
    Support("fileroll.cfg", Lines({"VIEW 0"}));
    Support("fileroll.dup", seen);
    for (int i = 0; i < kTics; ++i) Announce(std::string("NEW").append(std::to_string(100 + i)));
  }
};

// Equal bytes, or where they part (whole files would flood the log).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", differing from byte " << at;
}

void ExpectFailed(const testing::ProgramResult& result, const E2eNode& node,
                  const std::string& report, const std::string& seen, const std::string& message) {
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "fileroll: " + message + "\n");
  EXPECT_FALSE(FileExists(report));
  EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), seen));
  EXPECT_EQ(testing::Litter(node), (std::vector<std::string>{"fileroll.cfg", "fileroll.dup"}));
}

// What a run without faults writes: the report and the grown seen-list.
struct Outcome {
  std::string report;
  std::string seen;
};

Outcome Undisturbed(const std::string& seen) {
  FaultNode node(seen);
  const auto result = node.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return {ReadFile(node.Report()), ReadFile(node.Dup())};
}

struct Fault {
  const char* name;
  std::function<void(const E2eNode&)> inject, remove;
  std::string report;   // relative to the node
  std::string message;  // after "fileroll: ", with <dir> for the node's folder
  // What the node's folder holds after the failed run besides fileroll.cfg
  // and fileroll.dup: no temporary file, nor last week's report.
  std::vector<std::string> left;
};

TEST(IoFaults, FilesThatCannotBeMadeFailTheRunAndChangeNothing) {
  const std::string seen = Lines({"OLD1", "OLD2"});
  const Outcome expected = Undisturbed(seen);
  const auto folderForSeenList = [](const E2eNode& n) {
    std::filesystem::remove(n.Dup());
    testing::MakeDir(n.Dup());
  };
  const auto fifoForSeenList = [](const E2eNode& n) {
    std::filesystem::remove(n.Dup());
    ASSERT_EQ(mkfifo(n.Dup().c_str(), 0666), 0);
  };
  const auto seenListBack = [&seen](const E2eNode& n) {
    std::filesystem::remove(n.Dup());
    testing::WriteFile(n.Dup(), seen);
  };
  const std::vector<Fault> faults = {
      {"report folder missing", [](const E2eNode&) {},
       [](const E2eNode& n) { testing::MakeDir(n.dir / "missing"); }, "missing/report.txt",
       "cannot create report <dir>missing/report.txt: No such file or directory", {}},
      {"report name is a folder", [](const E2eNode& n) { testing::MakeDir(n.dir / "report.txt/x"); },
       [](const E2eNode& n) { std::filesystem::remove_all(n.dir / "report.txt"); }, "report.txt",
       "cannot create report <dir>report.txt: Is a directory", {"report.txt"}},
      {"seen-list is a folder", folderForSeenList, seenListBack, "report.txt",
       "<dir>fileroll.dup: Is a directory", {}},
      {"seen-list is a FIFO", fifoForSeenList, seenListBack, "report.txt",
       "<dir>fileroll.dup: not a regular file", {}},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    FaultNode node(seen);
    const std::string report = node.dir / fault.report;
    fault.inject(node);
    if (std::filesystem::exists(std::filesystem::path(report).parent_path()) && !FileExists(report)) {
      testing::WriteFile(report, "last week's report");
    }
    std::string message = fault.message;
    for (std::size_t at; (at = message.find("<dir>")) != std::string::npos;) {
      message.replace(at, 5, node.dir.path());
    }
    const auto failed = node.Run(report);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "fileroll: " + message + "\n");
    EXPECT_FALSE(std::filesystem::is_regular_file(report));
    if (std::filesystem::is_regular_file(node.Dup())) {
      EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), seen));
    }
    std::vector<std::string> left = {"fileroll.cfg", "fileroll.dup"};
    left.insert(left.end(), fault.left.begin(), fault.left.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(testing::Litter(node), left);

    fault.remove(node);
    const auto retried = node.Run(report);
    EXPECT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_TRUE(SameBytes(ReadFile(report), expected.report));
    EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), expected.seen));
  }
}

// A file-size limit stops the run's writes at every chosen byte: inside the
// report, at its end, before the seen-list's end (no append possible at
// all) and inside the names being appended.
TEST(IoFaults, AWriteStoppedAtAnyByteFailsTheRunAndChangesNothing) {
  std::string olderNames;
  for (int i = 0; i < 400; ++i) olderNames.append("OLDER").append(std::to_string(1000 + i)).append("\r\n");
  // Plain, unterminated, and ending in an end-of-file mark that the append writes over.
  for (const std::string& seen : {olderNames, olderNames + "LAST", olderNames + "\x1A"}) {
    SCOPED_TRACE("seen-list ending in byte " + std::to_string(static_cast<unsigned char>(seen.back())));
    const Outcome expected = Undisturbed(seen);
    const long reportSize = static_cast<long>(expected.report.size());
    const long seenSize = static_cast<long>(seen.size());
    const long grownSize = static_cast<long>(expected.seen.size());
    ASSERT_LT(reportSize, seenSize);
    std::vector<long> limits = {0, 1, reportSize - 1, reportSize, seenSize - 2, seenSize - 1, seenSize,
                                seenSize + 1, grownSize - 1};
    for (long limit = 100; limit < grownSize; limit += 397) limits.push_back(limit);

    FaultNode node(seen);
    for (const long limit : limits) {
      SCOPED_TRACE("file-size limit " + std::to_string(limit));
      testing::WriteFile(node.Report(), "last week's report");
      testing::RunOptions options = node.Options();
      options.fileSizeLimit = limit;
      const auto failed = testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()}, options);
      const std::string failedFile = limit < reportSize ? "cannot write report " + node.Report() : node.Dup();
      ExpectFailed(failed, node, node.Report(), seen, failedFile + ": File too large");

      const auto retried = node.Run();
      EXPECT_EQ(retried.exitCode, 0) << retried.err;
      EXPECT_TRUE(SameBytes(ReadFile(node.Report()), expected.report));
      EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), expected.seen));
      testing::WriteFile(node.Dup(), seen);
    }
  }
}

// The disk under the report fills up: a tmpfs of 256 KiB, mounted in a user
// and mount namespace of the run's own and filled before it starts. What is
// left on it is listed from inside, since it goes with the namespace.
TEST(IoFaults, AFullDiskFailsTheRunAndChangesNothing) {
  const std::string seen = Lines({"OLD1", "OLD2"});
  const Outcome expected = Undisturbed(seen);
  FaultNode node(seen);
  testing::MakeDir(node.dir / "disk");
  testing::RunOptions options = node.Options();
  options.program = "unshare";
  options.wrapped = false;
  const std::string mount = "mount -t tmpfs -o size=256k tmpfs disk";
  const auto probe = testing::RunProgram({"-Urm", "sh", "-c", mount}, options);
  if (probe.exitCode != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here (exit " << probe.exitCode << "): " << probe.err;
  }

  const std::string report = node.dir / "disk/report.txt";
  const auto failed = testing::RunProgram(
      {"-Urm", "sh", "-c",
       mount + " || exit 125\n"
               "echo \"last week's report\" > disk/report.txt\n"
               "cat /dev/zero > disk/filler 2>/dev/null\n"
               "${FILEROLL_TEST_WRAPPER:-} ./fileroll inbound files \"$1\"\n"
               "status=$?\n"
               "ls disk\n"
               "exit $status",
       "sh", report},
      options);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.err, "fileroll: cannot write report " + report + ": No space left on device\n");
  EXPECT_EQ(failed.out, "\r\nfiller\n");  // the settings file's empty line, then the disk's files
  EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), seen));

  const auto retried = node.Run();
  EXPECT_EQ(retried.exitCode, 0) << retried.err;
  EXPECT_TRUE(SameBytes(ReadFile(node.Report()), expected.report));
  EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), expected.seen));
}

// Posting, the run writes more before its commit: its serials, the journal
// and the staged packet. A file-size limit that stops any of them fails
// the run with its one line like any other write (no silent death by
// SIGXFSZ), and nothing is posted: no packet, staged or whole, no journal.
TEST(IoFaults, AFileSizeLimitStopsAPostingRunWithOneLineAndPostsNothing) {
  std::string seen;
  for (int i = 0; i < 400; ++i) seen.append("OLDER").append(std::to_string(1000 + i)).append("\r\n");
  const auto postingNode = [](FaultNode& node) {
    node.Support("fileroll.cfg", Lines({"VIEW 0", "PKTDIR pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
    testing::MakeDir(node.dir / "pkt");
  };
  FaultNode twin(seen);
  postingNode(twin);
  ASSERT_EQ(twin.Run().exitCode, 0);
  const std::vector<std::string> posted = testing::FolderNames(twin.dir / "pkt");
  ASSERT_EQ(posted.size(), 1u);
  const long reportSize = static_cast<long>(ReadFile(twin.Report()).size());
  const long packetSize = static_cast<long>(ReadFile(twin.dir / ("pkt/" + posted[0])).size());
  const long grownSize = static_cast<long>(ReadFile(twin.Dup()).size());
  ASSERT_LT(reportSize, packetSize);
  ASSERT_LT(packetSize, grownSize);

  FaultNode node(seen);
  postingNode(node);
  const std::string report = "cannot write report " + node.Report();
  const struct {
    long limit;
    std::string stopped;  // the file the message names
  } limits[] = {{0, report},
                {reportSize - 1, report},
                {reportSize, node.dir / "pkt/"},
                {packetSize - 1, node.dir / "pkt/"},
                {packetSize, node.Dup()},
                {grownSize - 1, node.Dup()}};
  for (const auto& [limit, stopped] : limits) {
    SCOPED_TRACE("file-size limit " + std::to_string(limit));
    testing::WriteFile(node.Report(), "last week's report");
    testing::RunOptions options = node.Options();
    options.fileSizeLimit = limit;
    const auto failed = testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()}, options);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.starts_with("fileroll: " + stopped)) << failed.err;
    EXPECT_TRUE(failed.err.ends_with(": File too large\n")) << failed.err;
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    EXPECT_FALSE(FileExists(node.Report()));
    EXPECT_TRUE(SameBytes(ReadFile(node.Dup()), seen));
    EXPECT_EQ(testing::FolderNames(node.dir / "pkt"), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(node.dir / "fileroll.jnl"));

    const auto retried = node.Run();
    EXPECT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_EQ(testing::FolderNames(node.dir / "pkt").size(), 1u);
    std::filesystem::remove_all(node.dir / "pkt");
    testing::MakeDir(node.dir / "pkt");
    testing::WriteFile(node.Dup(), seen);
  }
}

}  // namespace
}  // namespace fileroll
