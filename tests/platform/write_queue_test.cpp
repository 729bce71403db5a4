#include "platform/write_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace fileroll {
namespace {

// A gate the test opens; a writer waits at it.
class Gate {
 public:
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// How long a call that must wait is given to return wrongly. It decides
// only how long the test takes: a queue that waits as it should passes
// whatever the machine's speed, since the gate stays shut until then.
constexpr auto kGrace = std::chrono::milliseconds(100);

struct Written {
  std::int64_t offset;
  std::string data;
  bool operator==(const Written&) const = default;
};

// Records what is written, on the queue's thread.
struct Recorder {
  std::mutex mutex;
  std::vector<Written> written;
  void Take(std::int64_t offset, std::string_view data) {
    const std::lock_guard<std::mutex> lock(mutex);
    written.push_back({offset, std::string(data)});
  }
};

TEST(WriteQueue, WritesCopiesOfThePiecesInTheOrderHandedOver) {
  Recorder recorder;
  std::vector<Written> expected;
  {
    WriteQueue queue([&](std::int64_t offset, std::string_view data) {
      recorder.Take(offset, data);
      return Status::Ok();
    });
    std::string buffer;
    for (int i = 0; i < 200; ++i) {
      buffer.assign(static_cast<std::size_t>(i % 7) * 1000 + 1, static_cast<char>('a' + i % 26));
      const std::int64_t offset = (i * 37) % 101;  // offsets as given, not in order
      expected.push_back({offset, buffer});
      // Every third piece is handed over itself, in line with the copies.
      if (i % 3 == 0) {
        ASSERT_TRUE(queue.AddOwned(offset, std::move(buffer)).ok());
        buffer = std::string();
      } else {
        ASSERT_TRUE(queue.Add(offset, buffer).ok());
        buffer.assign(buffer.size(), '!');  // the queue holds its own copy
      }
    }
    ASSERT_TRUE(queue.Drain().ok());
    const std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.written, expected);
  }
}

TEST(WriteQueue, DrainWaitsForTheWriteUnderWay) {
  Gate started, release;
  std::atomic<bool> finished{false};
  WriteQueue queue([&](std::int64_t, std::string_view) {
    started.Open();
    release.Wait();
    finished = true;
    return Status::Ok();
  });
  ASSERT_TRUE(queue.Add(0, "held").ok());
  started.Wait();  // the one piece is being written; nothing else waits
  Gate calling;
  auto drained = std::async(std::launch::async, [&] {
    calling.Open();
    const Status status = queue.Drain();
    return std::make_pair(status.ok(), finished.load());
  });
  calling.Wait();
  EXPECT_EQ(drained.wait_for(kGrace), std::future_status::timeout) << "Drain returned with the write held";
  release.Open();
  const auto [ok, writeFinished] = drained.get();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(writeFinished) << "Drain returned before the write did";
}

TEST(WriteQueue, AddWaitsWhileMuchIsWaiting) {
  Gate started, release;
  WriteQueue queue([&](std::int64_t, std::string_view) {
    started.Open();
    release.Wait();
    return Status::Ok();
  });
  ASSERT_TRUE(queue.Add(0, "held").ok());
  started.Wait();
  // With the writer held, a caller that runs ahead is stopped after a few
  // megabytes rather than made to hold the whole report.
  constexpr int kPieces = 64;
  const std::string megabyte(std::size_t{1} << 20, 'm');
  std::atomic<int> added{0};
  auto adding = std::async(std::launch::async, [&] {
    bool ok = true;
    for (int i = 0; i < kPieces; ++i) {
      ok = queue.Add(i, megabyte).ok() && ok;
      ++added;
    }
    return ok;
  });
  EXPECT_EQ(adding.wait_for(kGrace), std::future_status::timeout);
  EXPECT_LT(added.load(), 16) << "megabytes handed over with the writer held";
  release.Open();
  EXPECT_TRUE(adding.get());
  EXPECT_EQ(added.load(), kPieces);
  EXPECT_TRUE(queue.Drain().ok());
}

TEST(WriteQueue, TheFirstFailureIsReportedAndWhatFollowsIsNotWritten) {
  Recorder recorder;
  WriteQueue queue([&](std::int64_t offset, std::string_view data) {
    recorder.Take(offset, data);
    if (data == "3") return Status::Failed("disk", "full at 3");
    return Status::Ok();
  });
  for (int i = 0; i < 10; ++i) {
    const Status added = queue.Add(i, std::to_string(i));
    EXPECT_TRUE(added.ok() || added.message() == "disk: full at 3") << added.message();
  }
  EXPECT_EQ(queue.Drain().message(), "disk: full at 3");
  EXPECT_EQ(queue.Add(10, "10").message(), "disk: full at 3");
  EXPECT_EQ(queue.Drain().message(), "disk: full at 3");
  const std::lock_guard<std::mutex> lock(recorder.mutex);
  ASSERT_EQ(recorder.written.size(), 4u);
  EXPECT_EQ(recorder.written.back().data, "3");
}

TEST(WriteQueue, WhatAWriteThrowsIsThrownToTheCaller) {
  Recorder recorder;
  WriteQueue queue([&](std::int64_t offset, std::string_view data) {
    recorder.Take(offset, data);
    if (data == "2") throw std::bad_alloc();
    return Status::Ok();
  });
  bool thrown = false;
  try {
    for (int i = 0; i < 6; ++i) (void)queue.Add(i, std::to_string(i));
    (void)queue.Drain();
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_THROW((void)queue.Drain(), std::bad_alloc);
  EXPECT_THROW((void)queue.Add(7, "7"), std::bad_alloc);
  const std::lock_guard<std::mutex> lock(recorder.mutex);
  ASSERT_EQ(recorder.written.size(), 3u);
  EXPECT_EQ(recorder.written.back().data, "2");
}

}  // namespace
}  // namespace fileroll
