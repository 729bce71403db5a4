/*
 * Checks on real special files that InputFile::Open refuses a FIFO without waiting for a writer,
 * and that FileLength measures a link's target, not the link.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "test_support.h"

namespace fileroll {
namespace {

TEST(InputFile, FifoDoesNotOpenAndLinksAreFollowed) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(InputFile::Open(dir / "fifo").has_value());  // and does not hang
  testing::WriteFile(dir / "real", "12345");
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(FileLength(dir / "link"), 5);
}

}  // namespace
}  // namespace fileroll
