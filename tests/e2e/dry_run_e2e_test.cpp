// A dry run (-n) shows the report a run would write now, on standard
// output, and changes nothing: no seen-list made or grown, no report made
// or removed, no packet, no journal, no serials.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e_node.h"

namespace fileroll {
namespace {

namespace fs = std::filesystem;
using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;

// Every file under the node with its bytes and time: what "nothing changed"
// is checked against.
std::map<std::string, std::string> Snapshot(const E2eNode& node) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(node.dir.path())) {
    const std::string name = entry.path().string();
    std::string& state = files[name];
    state = std::to_string(entry.last_write_time().time_since_epoch().count());
    if (entry.is_regular_file()) state.append(ReadFile(name));
  }
  return files;
}

void FillNode(const E2eNode& node, bool withSeen) {
  testing::MakeDir(node.dir / "pkt");
  node.Support("fileroll.cfg", Lines({"VIEW 2", "PKTDIR " + node.dir / "pkt", "ECHO NEWFILES",
                                      "ADDRESS 2:5020/1234"}));
  node.Support("dontshow.fch", "PRIVATE\r\n");
  if (withSeen) node.Support("fileroll.dup", "OLD001\r\n");
  node.Announce("OLD001");
  node.Announce("NEW001");
  node.Announce("NEW002", "UTILS");
  node.Announce("HID001", "PRIVATE");
  testing::WriteFile(node.Report(), "last week's report");
  // What killed runs left, which a run tidies away under the lock.
  testing::WriteFile(node.Report() + ".fileroll-Ab12Cd", "half a report");
  node.Support("fileroll.msgid.fileroll-Ab12Cd", "7");
}

TEST(DryRun, ShowsTheReportARunWouldWriteAndChangesNothing) {
  for (const bool withSeen : {true, false}) {
    SCOPED_TRACE(withSeen ? "with a seen-list" : "without one");
    E2eNode node;
    FillNode(node, withSeen);
    const auto before = Snapshot(node);
    const testing::ProgramResult dry =
        testing::RunProgram({"-n", node.dir / "inbound", node.dir / "files", node.Report()}, node.Options());
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.err, "");
    EXPECT_EQ(Snapshot(node), before);

    // The run itself writes what the dry run showed.
    const auto real = node.Run();
    ASSERT_EQ(real.exitCode, 0) << real.err;
    EXPECT_EQ(dry.out, ReadFile(node.Report()));
    EXPECT_EQ(dry.out.find("OLD001") == std::string::npos, withSeen);
    EXPECT_EQ(testing::FolderNames(node.dir / "pkt").size(), 1u);

    // Nothing new: nothing shown, the report stays.
    const auto again = Snapshot(node);
    const auto empty = testing::RunProgram({node.dir / "inbound", node.dir / "files", "-n", node.Report()},
                                           node.Options());
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(Snapshot(node), again);
  }
}

}  // namespace
}  // namespace fileroll
