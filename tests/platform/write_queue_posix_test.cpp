// A write queue that cannot have a thread (the system has no room for one
// more) writes in its caller's, and keeps the first failure as the queue
// with a thread does.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/write_queue.h"

namespace fileroll {
namespace {

// The bytes of address space this process has mapped.
long MappedBytes() {
  long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld", &pages) != 1) pages = -1;
  std::fclose(statm);
  return pages < 0 ? -1 : pages * sysconf(_SC_PAGESIZE);
}

// Exit codes of the child.
constexpr int kAsExpected = 0;
constexpr int kWrong = 1;
constexpr int kGotAThread = 2;

TEST(WriteQueue, WithoutAThreadTheFirstFailureStaysAndNothingIsWrittenAfterIt) {
  const long mapped = MappedBytes();
  if (mapped < 0) GTEST_SKIP() << "no /proc/self/statm here";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for the queue, none for a thread's stack.
    const rlim_t room = static_cast<rlim_t>(mapped) + (rlim_t{2} << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(kGotAThread);
    int calls = 0;
    WriteQueue queue([&calls](std::int64_t, std::string_view) {
      ++calls;
      return calls == 1 ? Status::Failed("report.txt", "No space left on device") : Status::Ok();
    });
    const Status first = queue.Add(0, "first");
    if (first.ok()) _exit(kGotAThread);  // a queue with a thread only tells later
    const Status second = queue.Add(5, "second");
    const Status drained = queue.Drain();
    const bool kept = second.message() == first.message() && drained.message() == first.message();
    _exit(kept && calls == 1 ? kAsExpected : kWrong);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kGotAThread) GTEST_SKIP() << "a thread could be had all the same";
  EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
}

}  // namespace
}  // namespace fileroll
