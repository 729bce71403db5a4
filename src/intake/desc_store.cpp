#include "intake/desc_store.h"

#include <algorithm>
#include <utility>

#include "base/prefetch.h"
#include "intake/descriptions.h"

namespace fileroll {

namespace {

// A reference is (offset + 1) << 24 | length; kNotKept is 0.
constexpr int kLengthBits = 24;
constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kMaxOffset = (std::uint64_t{1} << (64 - kLengthBits)) - 2;
// Written in pieces this large: few system calls, little memory.
constexpr std::size_t kSpillChunk = std::size_t{1} << 20;
// What Plan may give the descriptions: a fixed room, less what each entry
// is reckoned to take, but never less than kMemoryBytes.
constexpr std::size_t kPlannedRoom = std::size_t{64} << 20;
constexpr std::size_t kEntryBytes = 128;
// The room first taken for each TIC to come: more than most descriptions
// need, so that a run grows its room once or not at all.
constexpr std::size_t kReservedPerTic = 1024;

}  // namespace

DescStore::DescStore(Env& env, std::string spillFolder)
    : env_(env), folder_(std::move(spillFolder)), memoryBytes_(kMemoryBytes), planned_(false) {}

DescStore::DescStore(Env& env, std::string spillFolder, std::size_t memoryBytes)
    : env_(env), folder_(std::move(spillFolder)), memoryBytes_(memoryBytes), planned_(true) {}

void DescStore::Plan(std::size_t tics) {
  if (planned_) return;
  planned_ = true;
  expectedTics_ = tics;
  const std::size_t entries = tics * kEntryBytes;
  memoryBytes_ = entries < kPlannedRoom ? std::max(kMemoryBytes, kPlannedRoom - entries) : kMemoryBytes;
}

std::uint64_t DescStore::Keep(std::string_view packed) {
  if (packed.size() > kMaxLength) return kNotKept;
  if (!spilling_ && memory_.size() + packed.size() > memoryBytes_) {
    spilling_ = true;
    pendingAt_ = memory_.size();
  }
  std::uint64_t offset = 0;
  if (!spilling_) {
    if (memory_.size() + packed.size() > memory_.capacity()) Grow(memory_.size() + packed.size());
    offset = memory_.size();
    memory_ += packed;
  } else {
    offset = pendingAt_ + pending_.size();
    if (offset >= lostFrom_ || offset > kMaxOffset) return kNotKept;
    pending_ += packed;
    if (pending_.size() >= kSpillChunk) Spill();
  }
  return (offset + 1) << kLengthBits | packed.size();
}

// Room for what the TICs to come are reckoned to need, never more than the
// memory they may have: a run of a few TICs takes kilobytes, not the
// megabytes a large one may use, and is not slowed by touching them.
void DescStore::Grow(std::size_t needed) {
  const std::size_t reckoned = std::max(expectedTics_ * kReservedPerTic, 2 * memory_.capacity());
  memory_.reserve(std::min(memoryBytes_, std::max(needed, reckoned)));
}

void DescStore::Spill() {
  const bool written = (file_ != nullptr || env_.NewScratchFile(folder_, &file_).ok()) &&
                       file_->WriteAt(static_cast<std::int64_t>(pendingAt_ - memory_.size()), pending_).ok();
  if (!written) {
    // Everything the file held goes with it.
    lostFrom_ = memory_.size();
    file_.reset();
  }
  pendingAt_ += pending_.size();
  pending_.clear();
}

// Every line of the record is asked for: records of a few hundred bytes
// span several, and the next one is far from this one.
void DescStore::Expect(std::uint64_t ref) const {
  if (ref == kNotKept) return;
  const std::uint64_t offset = (ref >> kLengthBits) - 1;
  const std::uint64_t length = ref & kMaxLength;
  if (length == 0 || offset + length > memory_.size()) return;
  constexpr std::uint64_t kLine = 64;
  const char* record = memory_.data() + offset;
  for (std::uint64_t at = 0; at < length; at += kLine) Prefetch(record + at);
  Prefetch(record + length - 1);
}

std::string_view DescStore::InMemory(std::uint64_t ref) const {
  if (ref == kNotKept) return {};
  const std::uint64_t offset = (ref >> kLengthBits) - 1;
  const std::uint64_t length = ref & kMaxLength;
  if (length == 0 || offset + length > memory_.size()) return {};
  return std::string_view(memory_).substr(offset, length);
}

bool DescStore::Load(std::uint64_t ref, DescList& list) const {
  if (ref == kNotKept) return false;
  const std::uint64_t offset = (ref >> kLengthBits) - 1;
  const std::size_t length = static_cast<std::size_t>(ref & kMaxLength);
  if (offset + length <= memory_.size()) {
    UnpackDescriptions(std::string_view(memory_).substr(offset, length), list, withAddresses_);
    return true;
  }
  if (offset >= lostFrom_) return false;
  if (offset >= pendingAt_) {
    UnpackDescriptions(std::string_view(pending_).substr(offset - pendingAt_, length), list, withAddresses_);
    return true;
  }
  std::string packed(length, '\0');
  if (file_ == nullptr ||
      !file_->ReadAt(static_cast<std::int64_t>(offset - memory_.size()), packed.data(), length).ok()) {
    return false;
  }
  UnpackDescriptions(packed, list, withAddresses_);
  return true;
}

}  // namespace fileroll
