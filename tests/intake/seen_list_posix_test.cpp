// Seen-list cases that need a second process, a FIFO or a file size limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "intake/seen_list.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(SeenList, AnotherProcessFindsItLockedWhileARunHoldsIt) {
  TempDir dir;
  const std::string path = dir / "fileroll.dup";
  SeenList first;
  ASSERT_TRUE(first.Open(SystemEnv(), path).ok());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SeenList other;
    // The child answers only through its exit status, as a gtest failure noted here would stay in
    // the child's memory. _exit also skips destructors, so the child never tears down its copies
    // of dir and first, which the parent still uses.
    _exit(other.Open(SystemEnv(), path).IsLocked() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SeenList, AListThatIsNoFileFailsNamingFileAndReason) {
  TempDir dir;
  testing::MakeDir(dir / "folder.dup");
  // Nothing opens the FIFO's other end, so an Open that waited for a peer would hang this test.
  ASSERT_EQ(mkfifo((dir / "fifo.dup").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {dir / "folder.dup", dir / "folder.dup: Is a directory"},
      {dir / "fifo.dup", dir / "fifo.dup: not a regular file"},
      {dir / "no/such/fileroll.dup", dir / "no/such/fileroll.dup: No such file or directory"},
  };
  for (const auto& [path, message] : cases) {
    SeenList seen;
    EXPECT_EQ(seen.Open(SystemEnv(), path).message(), message);
    EXPECT_FALSE(seen.IsOpen());
    EXPECT_FALSE(seen.Contains("X"));
  }
}

TEST(SeenList, AFailedCommitLeavesTheFileAsBefore) {
  // Unterminated, then one that ends in an end-of-file mark written over.
  for (const std::string before : {"OLD", "OLD\r\n\x1A"}) {
    TempDir dir;
    const std::string path = dir / "fileroll.dup";
    WriteFile(path, before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // By default SIGXFSZ kills the process at the limit; once ignored, the write fails with
      // EFBIG, which gives the message checked below.
      signal(SIGXFSZ, SIG_IGN);
      // With "OLD", 3 bytes plus the CR LF closing that line leave 5 of the 10, room for NAME0
      // alone; the 100 names need 790. Set in the child, the limit does not bind the parent.
      const rlimit limit{10, 10};  // the append fails part-way
      setrlimit(RLIMIT_FSIZE, &limit);
      SeenList seen;
      if (!seen.Open(SystemEnv(), path).ok()) _exit(2);
      for (int i = 0; i < 100; ++i) seen.Record("NAME" + std::to_string(i));
      const Status committed = seen.Commit();
      if (committed.ok()) _exit(3);
      _exit(committed.message() == path + ": File too large" ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // For the second content the length alone is not enough: the mark written over must be back as
    // well.
    EXPECT_EQ(ReadFile(path), before);
  }
}

}  // namespace
}  // namespace fileroll
