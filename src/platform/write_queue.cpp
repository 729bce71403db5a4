#include "platform/write_queue.h"

#include <system_error>
#include <utility>

namespace fileroll {

namespace {

// Enough to keep the thread busy while the caller makes more; a caller
// that runs ahead waits rather than hold a whole report in memory.
constexpr std::size_t kMostWaiting = std::size_t{4} << 20;
constexpr std::size_t kSpares = 8;

}  // namespace

WriteQueue::WriteQueue(Write write) : write_(std::move(write)) {
  // Room made now, so that the thread never has to ask for memory.
  spare_.reserve(kSpares);
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had: the caller writes.
  }
}

WriteQueue::~WriteQueue() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

Status WriteQueue::Outcome() {
  if (thrown_) std::rethrow_exception(thrown_);
  return failure_;
}

Status WriteQueue::WaitForRoom(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return waitingBytes_ < kMostWaiting || !failure_.ok() || thrown_; });
  return Outcome();
}

void WriteQueue::Queue(std::int64_t offset, std::string piece) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waitingBytes_ += piece.size();
    waiting_.push_back(Piece{offset, std::move(piece)});
  }
  changed_.notify_all();
}

Status WriteQueue::Add(std::int64_t offset, std::string_view data) {
  if (!thread_.joinable()) {
    if (failure_.ok()) failure_ = write_(offset, data);
    return failure_;
  }
  std::string piece;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    FILEROLL_TRY(WaitForRoom(lock));
    if (!spare_.empty()) {
      piece = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  piece.assign(data);
  Queue(offset, std::move(piece));
  return Status::Ok();
}

Status WriteQueue::AddOwned(std::int64_t offset, std::string&& data) {
  if (!thread_.joinable()) return Add(offset, std::string_view(data));
  {
    std::unique_lock<std::mutex> lock(mutex_);
    FILEROLL_TRY(WaitForRoom(lock));
  }
  Queue(offset, std::move(data));
  return Status::Ok();
}

Status WriteQueue::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || thrown_; });
  return Outcome();
}

void WriteQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    Piece piece = std::move(waiting_.front());
    waiting_.pop_front();
    // After a failure the rest is only dropped: the first one is reported.
    const bool write = failure_.ok() && !thrown_;
    busy_ = true;
    lock.unlock();
    Status written;
    std::exception_ptr thrown;
    if (write) {
      try {
        written = write_(piece.offset, piece.data);
      } catch (...) {
        thrown = std::current_exception();
      }
    }
    lock.lock();
    busy_ = false;
    waitingBytes_ -= piece.data.size();
    if (failure_.ok()) failure_ = std::move(written);
    if (!thrown_) thrown_ = thrown;
    if (spare_.size() < kSpares) {
      piece.data.clear();
      spare_.push_back(std::move(piece.data));
    }
    changed_.notify_all();
  }
}

}  // namespace fileroll
