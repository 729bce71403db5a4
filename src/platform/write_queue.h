// Writes made on a thread of their own, in the order they were handed over,
// while the caller goes on making the next ones: copying a report of sixty
// megabytes into the system then costs the thread that formats it nothing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/status.h"

namespace fileroll {

class WriteQueue {
 public:
  // `write` writes one piece whole at the offset it was handed over with;
  // it runs on the queue's thread. Without a thread to be had, it runs in
  // the caller's.
  using Write = std::function<Status(std::int64_t offset, std::string_view data)>;
  explicit WriteQueue(Write write);
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;
  // Drops what is not written yet, after the write under way.
  ~WriteQueue();

  // Hands over a copy of `data`, to be written at `offset`; waits while
  // much is waiting already. The first failure of a write so far, else Ok.
  Status Add(std::int64_t offset, std::string_view data);
  // The same with `data` itself, not a copy.
  Status AddOwned(std::int64_t offset, std::string&& data);
  // Waits until everything handed over is written; the first failure.
  Status Drain();

 private:
  void Work();
  // Waits for room; the first failure so far, else Ok. Called and returns
  // with the lock held.
  Status WaitForRoom(std::unique_lock<std::mutex>& lock);
  // Puts `piece` in line to be written.
  void Queue(std::int64_t offset, std::string piece);
  // Throws again what a write threw (out of memory), else the first failure.
  Status Outcome();

  struct Piece {
    std::int64_t offset = 0;
    std::string data;
  };

  Write write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> waiting_;
  std::vector<std::string> spare_;  // pieces written, their room kept
  std::size_t waitingBytes_ = 0;
  bool busy_ = false;  // a piece is being written
  bool stop_ = false;
  Status failure_;
  std::exception_ptr thrown_;
  std::thread thread_;  // last: started once the rest is made
};

}  // namespace fileroll
