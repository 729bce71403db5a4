#include "platform/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace fileroll {
namespace {

// Held open or not, a folder answers for each name as the path would.
TEST(Folder, AnswersAsThePathJoinedWithTheNameWould) {
  testing::TempDir dir;
  testing::WriteFile(dir / "real.tic", "12345");
  testing::WriteFile(dir / "sub/inner.tic", "abc");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink((dir / "real.tic").c_str(), (dir / "link").c_str()), 0);
  const Folder held(dir.path());
  const Folder missing(dir / "gone/");
  // The last name is absolute: joined to the folder it names nothing.
  const std::string names[] = {"real.tic", "link", "sub/inner.tic", "sub", "fifo",
                               "missing",  "",     ".",             "..",  dir / "real.tic"};
  for (const Folder* folder : {&held, &missing}) {
    for (const std::string& name : names) {
      const std::string path = folder->path() + name;
      EXPECT_EQ(folder->Length(name), FileLength(path)) << path;
      EXPECT_EQ(folder->Open(name).has_value(), InputFile::Open(path).has_value()) << path;
    }
  }
  EXPECT_EQ(held.Length("link"), 5);
  EXPECT_EQ(held.Length("sub/inner.tic"), 3);
}

}  // namespace
}  // namespace fileroll
