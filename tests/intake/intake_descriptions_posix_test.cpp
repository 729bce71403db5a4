// A TIC read again for its descriptions: one gone since the scan has none,
// one that is there but cannot be read fails the report rather than show
// it without them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/format.h"
#include "intake/descriptions.h"
#include "test_support.h"

namespace fileroll {
namespace {

TEST(Descriptions, ATicGoneSinceTheScanHasNoneAndOneThatCannotBeReadFails) {
  testing::TempDir dir;
  ASSERT_EQ(symlink("LOOP.TIC", (dir / "LOOP.TIC").c_str()), 0);  // opening it fails with ELOOP
  RunContext ctx;
  ctx.env = &SystemEnv();
  std::unique_ptr<Folder> folder;
  ASSERT_TRUE(ctx.env->OpenFolder(dir.path(), &folder).ok());
  DescList list;
  ASSERT_TRUE(CollectDescriptions(ctx, *folder, "GONE.TIC", list).ok());
  ASSERT_EQ(list.records().size(), 1u);
  EXPECT_EQ(list.records()[0].text, kNoDescription);
  EXPECT_EQ(CollectDescriptions(ctx, *folder, "LOOP.TIC", list).message(),
            dir / "LOOP.TIC: Too many levels of symbolic links");
}

}  // namespace
}  // namespace fileroll
