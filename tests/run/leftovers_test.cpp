// The temporary files that killed runs leave where the system names them:
// of the report beside OutPutName, of the serial files and the journal
// beside the seen-list. A run that holds the seen-list's lock removes them
// before it writes its own; nothing else of those names, and nothing while
// another run holds the lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;

struct Leftover {
  const char* path;
  bool removed;
  bool folder = false;
  bool special = false;  // a FIFO or device
};

const Leftover kLeftovers[] = {
    {"/node/fileroll.msgid.fileroll-a1b2c3", true},
    {"/node/fileroll.msgid.copy.fileroll-99ffee", true},
    {"/node/fileroll.jnl.fileroll-Zz09_x", true},
    {"/node/out/report.txt.fileroll-000000", true},
    // Not the program's temporary files: other lengths, other targets, a folder, a FIFO.
    {"/node/fileroll.msgid.fileroll-a1b2c", false},
    {"/node/fileroll.msgid.fileroll-a1b2c3d", false},
    {"/node/fileroll.msgid-a1b2c3", false},
    {"/node/fileroll.dup.fileroll-a1b2c3", false},
    {"/node/fileroll.cfg.fileroll-a1b2c3", false},
    {"/node/out/fileroll.msgid.fileroll-a1b2c3", false},
    {"/node/fileroll.jnl.fileroll-folder", false, true},
    {"/node/fileroll.jnl.fileroll-fifo00", false, false, true},
};

void Leave(FakeEnv& env) {
  for (const Leftover& left : kLeftovers) {
    if (left.folder) {
      env.MakeFolder(left.path);
    } else if (left.special) {
      env.MakeSpecial(left.path);
    } else {
      env.WriteFile(left.path, "a killed run's bytes");
    }
  }
}

TEST(Leftovers, ARunHoldingTheSeenListRemovesTheTemporaryFilesOfKilledRuns) {
  FakeEnv env;
  testing::MakePacketNode(env, {});
  Leave(env);
  const testing::NodeRun run = testing::RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const Leftover& left : kLeftovers) EXPECT_EQ(env.Exists(left.path), !left.removed) << left.path;
  EXPECT_EQ(testing::PktDirNames(env, ".pkt").size(), 1u);
  EXPECT_TRUE(env.Exists(testing::kNodeSerials));
}

TEST(Leftovers, NothingIsRemovedWhileAnotherRunHoldsTheSeenList) {
  FakeEnv env;
  testing::MakePacketNode(env, {});
  Leave(env);
  env.HoldLock(testing::kNodeSeen);
  const testing::NodeRun run = testing::RunNode(env);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "fileroll: /node/fileroll.dup: locked by another run\n");
  for (const Leftover& left : kLeftovers) EXPECT_TRUE(env.Exists(left.path)) << left.path;
}

}  // namespace
}  // namespace fileroll
