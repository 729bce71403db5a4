// Work done on several threads and taken in order: batch k is made by
// `make(k, result)` on whichever thread is free, and handed to
// `take(k, result)` on the calling thread strictly in the order of k, so
// whatever `take` decides comes out as one thread would decide it. The
// calling thread makes batches too while the next one to take is not ready;
// at most a few batches per thread are made ahead, so the results waiting
// to be taken stay few.
//
// `make` must be safe to call from several threads at once; `take` runs on
// the calling thread only. The first failure `take` returns ends the work
// and is returned; an exception thrown by either (out of memory) is thrown
// again on the calling thread once every thread has stopped. With one thread
// nothing is started: make and take alternate, batch by batch.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/status.h"

namespace fileroll {

template <typename Result, typename Make, typename Take>
Status InOrder(std::size_t count, unsigned threads, Make make, Take take) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t k = 0; k < count; ++k) {
      Result result{};
      make(k, result);
      FILEROLL_TRY(take(k, result));
    }
    return Status::Ok();
  }

  struct Slot {
    Result result{};
    bool ready = false;
  };
  // Batch k waits in slot k % window, free once batch k - window is taken.
  const std::size_t window = 4 * static_cast<std::size_t>(threads);
  struct Shared {
    std::mutex mutex;
    // Each wakes only whoever can go on: the calling thread when a batch is
    // made, one helper when a batch is taken and leaves room for another.
    // Waking every thread at each change cost more than the work itself.
    std::condition_variable made;
    std::condition_variable room;
    std::vector<Slot> slots;
    std::size_t next = 0;   // the first batch nobody makes yet
    std::size_t taken = 0;  // batches taken so far
    bool stop = false;
    std::exception_ptr thrown;
  } shared;
  shared.slots.resize(window);

  // Makes one more batch unless none may be started now; false then. Called
  // and returns with the lock held.
  const auto makeOne = [&](std::unique_lock<std::mutex>& lock) {
    if (shared.stop || shared.next >= count || shared.next >= shared.taken + window) return false;
    const std::size_t k = shared.next++;
    lock.unlock();
    Result result{};
    try {
      make(k, result);
    } catch (...) {
      lock.lock();
      if (!shared.thrown) shared.thrown = std::current_exception();
      shared.stop = true;
      shared.made.notify_all();
      shared.room.notify_all();
      return true;
    }
    lock.lock();
    shared.slots[k % window] = Slot{std::move(result), true};
    shared.made.notify_one();
    return true;
  };
  const auto help = [&] {
    std::unique_lock<std::mutex> lock(shared.mutex);
    while (!shared.stop && shared.next < count) {
      if (!makeOne(lock)) shared.room.wait(lock);
    }
  };

  // Stops and joins the helpers however the caller's loop ends.
  struct Helpers {
    Shared& shared;
    std::vector<std::thread> threads;
    ~Helpers() {
      {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.stop = true;
      }
      shared.room.notify_all();
      for (std::thread& thread : threads) thread.join();
    }
  };
  const auto takeAll = [&]() -> Status {
    for (std::size_t k = 0; k < count; ++k) {
      Slot& slot = shared.slots[k % window];
      {
        std::unique_lock<std::mutex> lock(shared.mutex);
        while (!slot.ready && !shared.thrown) {
          if (!makeOne(lock)) shared.made.wait(lock);
        }
        if (shared.thrown) return Status::Ok();
      }
      FILEROLL_TRY(take(k, slot.result));
      // No helper touches a ready slot before `taken` passes it, so its
      // result is moved out unlocked and freed after the lock: freeing a
      // batch of TICs under it kept the helpers waiting.
      [[maybe_unused]] Result done = std::move(slot.result);
      {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        slot.ready = false;
        shared.taken = k + 1;
      }
      shared.room.notify_one();
    }
    return Status::Ok();
  };

  Status status;
  {
    Helpers helpers{shared, {}};
    // No more helpers than there are batches for.
    for (std::size_t i = 1; i < std::min<std::size_t>(threads, count); ++i) {
      try {
        helpers.threads.emplace_back(help);
      } catch (const std::system_error&) {
        break;  // the threads there are do the work
      }
    }
    status = takeAll();
  }
  if (shared.thrown) std::rethrow_exception(shared.thrown);
  return status;
}

}  // namespace fileroll
