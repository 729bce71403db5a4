// What makes a run durable, in the order the program asks the system for
// it: a file's bytes are synced before it gets the name that makes it
// count, and its folder is synced after, before the next step relies on
// that name. Seen in the calls of the real binary: the in-memory Env of the
// sweeps does each of its steps whole and cannot tell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_node.h"
#include "e2e_syscalls.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FindCall;
using testing::Syscall;

using Calls = std::vector<Syscall>;

// The first call giving a file the name `path`; calls.size() when none.
std::size_t NamedAs(const Calls& calls, const std::string& path) {
  return FindCall(calls, 0, [&path](const Syscall& c) { return testing::Names(c) && c.path2 == path; });
}

// The first successful `call` on `path`.
std::size_t First(const Calls& calls, const std::string& call, const std::string& path) {
  return FindCall(calls, 0, [&](const Syscall& c) { return c.call == call && c.path == path && c.ok(); });
}

// The file named at `at` was synced after its last write and before then.
::testing::AssertionResult SyncedBeforeNamed(const Calls& calls, std::size_t at) {
  if (at >= calls.size()) return ::testing::AssertionFailure() << "never named";
  const unsigned long inode = calls[at].inode;
  std::size_t from = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (testing::Writes(calls[i]) && calls[i].inode == inode) from = i + 1;
  }
  const std::size_t synced =
      FindCall(calls, from, [inode](const Syscall& c) { return testing::Syncs(c) && c.inode == inode; });
  if (synced < at) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << calls[at].path2 << " named at call " << at
                                       << " with its last bytes not synced";
}

// `folder` was synced after call `after` and before call `before`.
::testing::AssertionResult FolderSyncedBetween(const Calls& calls, const std::string& folder, std::size_t after,
                                               std::size_t before) {
  if (after >= before || before > calls.size()) {
    return ::testing::AssertionFailure() << "the steps at " << after << " and " << before << " are out of order";
  }
  const unsigned long inode = testing::InodeOf(folder);
  const std::size_t synced =
      FindCall(calls, after + 1, [inode](const Syscall& c) { return testing::Syncs(c) && c.inode == inode; });
  if (synced < before) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << folder << " not synced between calls " << after << " and " << before;
}

struct Shape {
  const char* name;
  bool post;           // PKTDIR set
  bool seenList;       // one there before the run
  const char* report;  // OutPutName in the node's folder
  bool groups = false;  // two announce groups, reports in out/ and the node's folder, one posting
};

const Shape kShapes[] = {
    {"posting, the report in a folder of its own", true, true, "out/report.txt"},
    {"posting, the first run of a node", true, false, "report.txt"},
    {"without PKTDIR, the report in a folder of its own", false, true, "out/report.txt"},
    {"without PKTDIR, the first run of a node", false, false, "report.txt"},
    {"posting, two groups with reports in two folders", true, true, "out/report.txt", true},
};

TEST(DurableOrder, EachFileIsSyncedBeforeItsNameCountsAndEachNameBeforeTheNextStep) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    E2eNode node;
    testing::MakeDir(node.dir / "out");
    testing::MakeDir(node.dir / "pkt");
    if (shape.seenList) node.Support("fileroll.dup", testing::Lines({"OLD"}));
    std::string settings = shape.post ? testing::Lines({"PKTDIR " + node.dir / "pkt/", "ECHO NEWFILES",
                                                        "ADDRESS 2:5020/1234"})
                                      : testing::Lines({"VIEW 1"});
    std::vector<std::string> reports = {node.dir / shape.report};
    if (shape.groups) {
      settings += testing::Lines({"GROUP A", "AREAS *", "REPORT " + node.dir / "out/a.txt", "ECHO A.FILES",
                                  "GROUP B", "AREAS *", "REPORT " + node.dir / "b.txt"});
      reports.push_back(node.dir / "out/a.txt");
      reports.push_back(node.dir / "b.txt");
    }
    node.Support("fileroll.cfg", settings);
    for (const char* name : {"OLD", "NEW1", "NEW2"}) node.Announce(name);
    const std::string report = node.dir / shape.report;
    const std::string log = node.dir / "calls.log";
    const testing::ProgramResult result = testing::RunProgram(
        {node.dir / "inbound", node.dir / "files", report}, testing::UnderShim(node.Options(), log));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Calls calls = testing::ReadSyscallLog(log);
    SCOPED_TRACE("the calls:\n" + testing::Show(calls));

    const std::size_t appended = First(calls, "pwrite", node.Dup());
    ASSERT_LT(appended, calls.size()) << "the seen-list was never written";
    for (const std::string& each : reports) {
      const std::size_t named = NamedAs(calls, each);
      EXPECT_TRUE(SyncedBeforeNamed(calls, named)) << each;
      EXPECT_TRUE(FolderSyncedBetween(calls, each.substr(0, each.rfind('/')), named, appended)) << each;
    }
    const unsigned long seenInode = calls[appended].inode;
    const std::size_t seenSynced = FindCall(
        calls, appended, [seenInode](const Syscall& c) { return testing::Syncs(c) && c.inode == seenInode; });
    ASSERT_LT(seenSynced, calls.size()) << "the seen-list never synced after its append";
    const std::size_t posted = FindCall(calls, 0, [&node](const Syscall& c) {
      return testing::Names(c) && c.path2.starts_with(node.dir / "pkt/") && c.path2.ends_with(".pkt");
    });
    if (!shape.seenList) {
      EXPECT_TRUE(FolderSyncedBetween(calls, node.dir.path(), appended, shape.post ? posted : calls.size()))
          << "a new seen-list's name";
    }
    if (!shape.post) continue;

    const std::size_t journalNamed = NamedAs(calls, node.dir / "fileroll.jnl");
    const std::size_t staged = FindCall(calls, 0, [&node](const Syscall& c) {
      return testing::Names(c) && c.path2.starts_with(node.dir / "pkt/") && c.path2.ends_with(".fileroll");
    });

    const std::size_t journalRemoved = First(calls, "unlink", node.dir / "fileroll.jnl");
    EXPECT_TRUE(SyncedBeforeNamed(calls, journalNamed)) << "the journal";
    EXPECT_TRUE(FolderSyncedBetween(calls, node.dir.path(), journalNamed, staged)) << "the journal";
    EXPECT_TRUE(SyncedBeforeNamed(calls, staged)) << "the staged packet";
    EXPECT_TRUE(FolderSyncedBetween(calls, node.dir / "pkt", staged, appended)) << "the staged packet";
    EXPECT_TRUE(SyncedBeforeNamed(calls, posted)) << "the posted packet";
    EXPECT_LT(seenSynced, posted) << "the packet posted before the seen-list is synced";
    EXPECT_TRUE(FolderSyncedBetween(calls, node.dir / "pkt", posted, journalRemoved)) << "the posted packet";
    EXPECT_TRUE(FolderSyncedBetween(calls, node.dir.path(), journalRemoved, calls.size())) << "the journal's end";
  }
}

// A run killed once its append was written, before it was synced: the
// next run finishes the post, and syncs the names before their packet goes
// out.
TEST(DurableOrder, ARecoveredPostSyncsTheSeenListBeforeThePacketGetsItsName) {
  if (!testing::HaveSyscallShim()) GTEST_SKIP() << "the system-call shim is built on Linux only";
  E2eNode node;
  testing::MakeDir(node.dir / "pkt");
  node.Support("fileroll.dup", testing::Lines({"OLD"}));
  node.Support("fileroll.cfg", testing::Lines({"PKTDIR " + node.dir / "pkt/", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
  for (const char* name : {"OLD", "NEW1"}) node.Announce(name);
  const testing::RunOptions killing = testing::UnderShim(node.Options(), "", {"pwrite", 1, "kill-after", node.Dup()});
  const testing::ProgramResult killed =
      testing::RunProgram({node.dir / "inbound", node.dir / "files", node.Report()}, killing);
  ASSERT_EQ(killed.exitCode, 128 + 9) << killed.err;
  ASSERT_EQ(testing::FolderNames(node.dir / "pkt/").size(), 1u);  // the staged packet

  const std::string log = node.dir / "calls.log";
  const testing::ProgramResult next = testing::RunProgram(
      {node.dir / "inbound", node.dir / "files", node.Report()}, testing::UnderShim(node.Options(), log));
  ASSERT_EQ(next.exitCode, 0) << next.err;
  const Calls calls = testing::ReadSyscallLog(log);
  SCOPED_TRACE("the calls:\n" + testing::Show(calls));
  const std::size_t posted = FindCall(calls, 0, [&node](const Syscall& c) {
    return testing::Names(c) && c.path2.starts_with(node.dir / "pkt/") && c.path2.ends_with(".pkt");
  });
  ASSERT_LT(posted, calls.size()) << "the packet was never posted";
  const std::size_t synced =
      FindCall(calls, 0, [&node](const Syscall& c) { return testing::Syncs(c) && c.path == node.Dup(); });
  EXPECT_LT(synced, posted) << "the packet posted before the seen-list holding its names is synced";
}

}  // namespace
}  // namespace fileroll
