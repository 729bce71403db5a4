// The staged packet's rename on the real file system: one renameat2 that
// never replaces a file where the file system has it, and a link and an
// unlink where it says it has not; a run killed in the post (strace kills
// it on entry to a chosen call) is finished by the next run with one packet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_node.h"
#include "e2e_support.h"
#include "platform/env.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FolderNames;
using testing::Lines;

TEST(SystemEnvRename, RenamesWithoutReplacingAndTellsLinksOfOneFile) {
  testing::TempDir dir;
  Env& env = SystemEnv();
  testing::WriteFile(dir / "a.fileroll", "packet");
  testing::WriteFile(dir / "taken.pkt", "another program's");
  const Status refused = env.RenameNoReplace(dir / "a.fileroll", dir / "taken.pkt");
  EXPECT_EQ(refused.message(), dir / "taken.pkt" + ": File exists");
  EXPECT_EQ(testing::ReadFile(dir / "taken.pkt"), "another program's");
  ASSERT_TRUE(env.RenameNoReplace(dir / "a.fileroll", dir / "a.pkt").ok());
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"a.pkt", "taken.pkt"}));
  EXPECT_EQ(testing::ReadFile(dir / "a.pkt"), "packet");

  ASSERT_EQ(link((dir / "a.pkt").c_str(), (dir / "b.pkt").c_str()), 0);
  testing::WriteFile(dir / "copy.pkt", "packet");
  bool same = false;
  ASSERT_TRUE(env.SameFile(dir / "a.pkt", dir / "b.pkt", &same).ok());
  EXPECT_TRUE(same);
  ASSERT_TRUE(env.SameFile(dir / "a.pkt", dir / "copy.pkt", &same).ok());
  EXPECT_FALSE(same) << "equal bytes are not one file";
  EXPECT_TRUE(env.SameFile(dir / "a.pkt", dir / "gone.pkt", &same).IsNotFound());

  std::string current;
  ASSERT_TRUE(env.CurrentFolder(&current).ok());
  EXPECT_EQ(current, std::filesystem::current_path().string() + "/");
}

// A node posting into pkt/ (given relative to it) with two new TICs.
void PostingNode(const E2eNode& node) {
  node.Support("fileroll.cfg", Lines({"PKTDIR pkt", "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
  node.Support("fileroll.dup", Lines({"OLD"}));
  testing::MakeDir(node.dir / "pkt");
  for (const char* name : {"ALPHA", "BETA"}) node.Announce(name);
}

std::vector<std::string> PacketNames(const E2eNode& node) { return FolderNames(node.dir / "pkt/"); }

TEST(PacketRename, TheStagedPacketGetsItsNameInOneStep) {
  if (!testing::HaveStrace()) GTEST_SKIP() << "strace is not installed or may not trace";
  E2eNode node;
  PostingNode(node);
  const testing::ProgramResult run = testing::RunTraced(node, {"-e", "trace=link,linkat,renameat2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string trace = testing::ReadFile(node.dir / "trace");
  EXPECT_NE(trace.find(".fileroll\", AT_FDCWD, \"" + node.dir.path() + "pkt/"), std::string::npos) << trace;
  EXPECT_NE(trace.find(".pkt\", RENAME_NOREPLACE) = 0"), std::string::npos) << trace;
  // Links only give nameless files their temporary names.
  for (std::size_t at = 0, end; (end = trace.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = trace.substr(at, end - at);
    if (line.find("link") != std::string::npos) {
      EXPECT_NE(line.find("\"/proc/self/fd/"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(PacketNames(node).size(), 1u);
}

// Killed on entry to its first unlink (the journal's removal after a
// one-step rename; the staged name's after a link where the rename is
// refused), the run leaves its packet posted or under two names: the next
// run posts nothing twice.
TEST(PacketRename, ARunKilledAtItsFirstUnlinkIsFinishedWithOnePacket) {
  if (!testing::HaveStrace()) GTEST_SKIP() << "strace is not installed or may not trace";
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"renamed in one step", {"-e", "inject=unlink:signal=SIGKILL:when=1"}},
      {"the rename refused by the file system",
       {"-e", "inject=renameat2:error=EINVAL", "-e", "inject=unlink:signal=SIGKILL:when=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    E2eNode node;
    PostingNode(node);
    const testing::ProgramResult killed = testing::RunTraced(node, c.options);
    ASSERT_EQ(killed.exitCode, 128 + 9) << killed.err;
    ASSERT_TRUE(testing::FileExists(node.dir / "fileroll.jnl"));
    const testing::ProgramResult next = node.Run();
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const std::vector<std::string> names = PacketNames(node);
    ASSERT_EQ(names.size(), 1u) << testing::ReadFile(node.dir / "trace");
    EXPECT_TRUE(names[0].ends_with(".pkt")) << names[0];
    EXPECT_FALSE(testing::FileExists(node.dir / "fileroll.jnl"));
  }
}

}  // namespace
}  // namespace fileroll
