#include "intake/name_set.h"

#include <functional>

namespace fileroll {

namespace {

std::uint64_t HashOf(std::string_view name) {
  std::uint64_t h = std::hash<std::string_view>{}(name);
  // Mix, so that both the low bits (the slot) and the high bits (the tag)
  // depend on every bit.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::string_view NameSet::NameAt(std::uint64_t offset) const {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
  const std::size_t length = static_cast<std::size_t>(at[0]) | static_cast<std::size_t>(at[1]) << 8;
  return std::string_view(bytes_.data() + offset + 2, length);
}

void NameSet::Append(std::string_view name) {
  if (name.size() > kMaxName) name = name.substr(0, kMaxName);
  bytes_.push_back(static_cast<char>(name.size() & 0xFF));
  bytes_.push_back(static_cast<char>(name.size() >> 8));
  bytes_.append(name);
}

std::size_t NameSet::Find(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash >> kOffsetBits;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots_[i];
    if (slot == 0) return i;
    if ((slot >> kOffsetBits) == tag &&
        NameAt((slot & ((Slot{1} << kOffsetBits) - 1)) - 1) == name) {
      return i;
    }
  }
}

bool NameSet::Place(std::uint64_t offset) {
  const std::string_view name = NameAt(offset);
  const std::uint64_t hash = HashOf(name);
  const std::size_t i = Find(name, hash);
  if (slots_[i] != 0) return false;
  slots_[i] = (hash >> kOffsetBits) << kOffsetBits | (offset + 1);
  ++count_;
  return true;
}

void NameSet::Rebuild(std::size_t capacity) {
  slots_.assign(capacity, 0);
  count_ = 0;
  for (std::uint64_t offset = 0; offset < indexed_;) {
    Place(offset);
    offset += 2 + NameAt(offset).size();
  }
}

void NameSet::Index() {
  // Count what is to come, so that the table is sized once.
  std::size_t incoming = 0;
  for (std::uint64_t offset = indexed_; offset < bytes_.size(); offset += 2 + NameAt(offset).size()) {
    ++incoming;
  }
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while ((count_ + incoming) * 10 > capacity * 7) capacity *= 2;  // load at most 0.7
  if (capacity != slots_.size()) Rebuild(capacity);

  // A duplicate is not placed; its bytes stay, unreferenced.
  for (std::uint64_t offset = indexed_; offset < bytes_.size(); offset += 2 + NameAt(offset).size()) {
    Place(offset);
  }
  indexed_ = bytes_.size();
}

bool NameSet::Insert(std::string_view name) {
  if (slots_.empty()) Rebuild(16);
  if (name.size() > kMaxName) name = name.substr(0, kMaxName);
  const std::uint64_t hash = HashOf(name);
  if (slots_[Find(name, hash)] != 0) return false;
  Append(name);
  if ((count_ + 1) * 10 > slots_.size() * 7) Rebuild(slots_.size() * 2);
  Place(indexed_);
  indexed_ = bytes_.size();
  return true;
}

bool NameSet::Contains(std::string_view name) const {
  if (slots_.empty()) return false;
  if (name.size() > kMaxName) return false;
  return slots_[Find(name, HashOf(name))] != 0;
}

}  // namespace fileroll
