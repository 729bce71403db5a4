// The seen-list's file on the system's Env: transfers are whole, so a read
// that would pass the end of the file fails instead of handing back what
// the buffer held before.
#include <gtest/gtest.h>

#include <string>

#include "platform/env.h"
#include "test_support.h"

namespace fileroll {
namespace {

TEST(SystemLockedFile, AReadPastTheEndFailsAndOneWithinItReadsWhole) {
  testing::TempDir dir;
  testing::WriteFile(dir / "fileroll.dup", "ABCDEF");
  std::unique_ptr<LockedFile> file;
  ASSERT_TRUE(SystemEnv().Lock(dir / "fileroll.dup", &file).ok());
  struct Case {
    std::int64_t offset;
    std::size_t n;
    bool ok;
  };
  const Case cases[] = {{0, 6, true}, {4, 2, true}, {5, 0, true}, {4, 3, false}, {6, 1, false}, {100, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.n));
    std::string buffer(c.n, '?');
    const Status read = file->ReadAt(c.offset, buffer.data(), c.n);
    EXPECT_EQ(read.ok(), c.ok) << read.message();
    if (c.ok) {
      EXPECT_EQ(buffer, std::string("ABCDEF").substr(static_cast<std::size_t>(c.offset), c.n));
    } else {
      EXPECT_EQ(read.message(), dir / "fileroll.dup: Input/output error");
    }
  }
  // Grown by a write, the file reads the new bytes whole.
  ASSERT_TRUE(file->WriteAt(6, "GH").ok());
  std::string tail(3, '?');
  EXPECT_TRUE(file->ReadAt(5, tail.data(), 3).ok());
  EXPECT_EQ(tail, "FGH");
}

}  // namespace
}  // namespace fileroll
