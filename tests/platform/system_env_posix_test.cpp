// The system's Env on POSIX: what each kind of name gives, and the files it
// writes in the background of others.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include "platform/env.h"
#include "test_support.h"

namespace fileroll {
namespace {

using Code = Status::Code;

TEST(SystemEnv, OpensAndMeasuresOnlyRegularFilesFollowingLinks) {
  testing::TempDir dir;
  testing::WriteFile(dir / "real.tic", "12345");
  testing::WriteFile(dir / "sub/inner.tic", "abc");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink((dir / "real.tic").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);
  struct Case {
    std::string name;
    Code code;
    std::int64_t length;
  };
  const Case cases[] = {
      {"real.tic", Code::kOk, 5},        {"link", Code::kOk, 5},
      {"sub/inner.tic", Code::kOk, 3},   {"sub", Code::kNotRegular, 0},
      {"fifo", Code::kNotRegular, 0},    {"missing", Code::kNotFound, 0},
      {"dangling", Code::kNotFound, 0},  {"real.tic/x", Code::kNotFound, 0},
      {std::string("re\0al.tic", 9), Code::kNotFound, 0},
  };
  Env& env = SystemEnv();
  std::unique_ptr<Folder> folder;
  ASSERT_TRUE(env.OpenFolder(dir.path(), &folder).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t length = -1;
    const Status measured = folder->Length(c.name, &length);
    EXPECT_EQ(measured.code(), c.code) << measured.message();
    if (c.code == Code::kOk) {
      EXPECT_EQ(length, c.length);
    }
    std::unique_ptr<SequentialFile> file;
    EXPECT_EQ(folder->Open(c.name, &file).code(), c.code);  // and a FIFO does not hang
    EXPECT_EQ(env.OpenForReading(dir / c.name, &file).code(), c.code);
    if (c.code == Code::kOk) {
      EXPECT_EQ(file->Length(), c.length);
    }
  }
}

TEST(SystemEnv, AFolderOpensOnlyWhenItCanBeListed) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", "x");
  Env& env = SystemEnv();
  std::unique_ptr<Folder> folder;
  EXPECT_EQ(env.OpenFolder(dir / "missing/", &folder).message(), dir / "missing/: No such file or directory");
  EXPECT_EQ(env.OpenFolder(dir / "file/", &folder).message(), dir / "file/: Not a directory");
  ASSERT_TRUE(env.OpenFolder(dir.path(), &folder).ok());
  Listing listing;
  ASSERT_TRUE(folder->List(&listing).ok());
  ASSERT_EQ(listing.names.size(), 1u);
  EXPECT_EQ(listing.names[0], "file");
  EXPECT_EQ(listing.types[0], EntryType::kRegular);
}

// Written without a name and put over the target whole; one never
// published leaves nothing behind.
TEST(SystemEnv, ATempFileReplacesItsTargetOnlyWhenPublished) {
  testing::TempDir dir;
  testing::WriteFile(dir / "report.txt", "last week");
  Env& env = SystemEnv();
  {
    std::unique_ptr<TempFile> abandoned;
    ASSERT_TRUE(env.NewTempFile(dir / "report.txt", &abandoned).ok());
    ASSERT_TRUE(abandoned->Append("half").ok());
  }
  EXPECT_EQ(testing::ReadFile(dir / "report.txt"), "last week");
  std::unique_ptr<TempFile> file;
  ASSERT_TRUE(env.NewTempFile(dir / "report.txt", &file).ok());
  ASSERT_TRUE(file->Append("this week").ok());
  ASSERT_TRUE(file->Sync().ok());
  ASSERT_TRUE(file->Publish().ok());
  ASSERT_TRUE(env.SyncFolder(dir.path()).ok());
  EXPECT_EQ(testing::ReadFile(dir / "report.txt"), "this week");
  EXPECT_EQ(testing::FolderNames(dir.path()), std::vector<std::string>{"report.txt"});
  struct stat st;
  ASSERT_EQ(stat((dir / "report.txt").c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A report of several megabytes is written in the caller at first and by a
// thread of its own from some megabytes on: its bytes stay in the order
// they were handed over, copies and moved pieces alike.
TEST(SystemEnv, ALargeTempFileKeepsItsBytesInOrderAcrossItsWriterThread) {
  testing::TempDir dir;
  Env& env = SystemEnv();
  std::unique_ptr<TempFile> file;
  ASSERT_TRUE(env.NewTempFile(dir / "report.txt", &file).ok());
  std::string expected;
  for (int i = 0; i < 160; ++i) {
    std::string piece(std::size_t{64} << 10, static_cast<char>('a' + i % 26));
    piece.replace(0, 4, std::to_string(1000 + i));
    expected += piece;
    ASSERT_TRUE((i % 2 == 0 ? file->Append(piece) : file->AppendOwned(std::move(piece))).ok());
  }
  ASSERT_TRUE(file->Sync().ok());
  ASSERT_TRUE(file->Publish().ok());
  EXPECT_TRUE(testing::ReadFile(dir / "report.txt") == expected);
}

}  // namespace
}  // namespace fileroll
