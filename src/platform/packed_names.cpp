#include "platform/packed_names.h"

#include <algorithm>

#include "base/text.h"

namespace fileroll {

namespace {

// The first eight bytes as a number, the first byte highest, zeros past the
// end: numbers in order are names in byte-wise order, unless they are equal.
std::uint64_t PrefixKey(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return key;
}

}  // namespace

void PackedNames::Reserve(std::size_t count, std::size_t bytes) {
  starts_.reserve(count + 1);
  bytes_.reserve(bytes);
}

void PackedNames::Add(std::string_view name) {
  bytes_ += name;
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void PackedNames::AddAll(const PackedNames& other) {
  const auto base = static_cast<std::uint32_t>(bytes_.size());
  bytes_ += other.bytes_;
  starts_.reserve(starts_.size() + other.size());
  for (std::size_t i = 1; i < other.starts_.size(); ++i) starts_.push_back(base + other.starts_[i]);
}

// Most names of a folder differ in their first eight bytes: sorted by those
// as a number, held next to the position, only the rest are compared whole.
void SortByteWise(const PackedNames& names, std::vector<std::uint32_t>& positions) {
  struct Keyed {
    std::uint64_t key;
    std::uint32_t position;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(positions.size());
  for (const std::uint32_t i : positions) keyed.push_back({PrefixKey(names[i]), i});
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return CompareBytes(names[a.position], names[b.position]) < 0;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) positions[i] = keyed[i].position;
}

PackedNames Picked(const PackedNames& names, const std::vector<std::uint32_t>& positions) {
  std::size_t bytes = 0;
  for (const std::uint32_t i : positions) bytes += names[i].size();
  PackedNames packed;
  packed.Reserve(positions.size(), bytes);
  for (const std::uint32_t i : positions) packed.Add(names[i]);
  return packed;
}

}  // namespace fileroll
