#include "intake/name_filter.h"

#include "intake/name_set.h"

namespace fileroll {

namespace {

// The set's hash takes its slot from the low bits and its tag from the top
// seven: the filter takes bits between them.
std::uint64_t TwoBits(std::uint64_t hash) {
  return std::uint64_t{1} << (hash >> 8 & 63) | std::uint64_t{1} << (hash >> 14 & 63);
}

std::uint64_t WordOf(std::uint64_t hash, std::uint64_t mask) { return hash >> 20 & mask; }

}  // namespace

NameFilter::NameFilter(const NameSet& names) {
  std::uint64_t count = 8;
  while (count * 2 < names.size()) count *= 2;  // 64 bits for every two names at least
  words_.assign(count, 0);
  mask_ = count - 1;
  names.ForEachFrom(0, [this](std::string_view name) { Add(name); });
}

void NameFilter::Add(std::string_view name) {
  const std::uint64_t hash = NameHash(name);
  words_[WordOf(hash, mask_)] |= TwoBits(hash);
}

bool NameFilter::MayContain(std::string_view name) const {
  const std::uint64_t hash = NameHash(name);
  const std::uint64_t bits = TwoBits(hash);
  return (words_[WordOf(hash, mask_)] & bits) == bits;
}

}  // namespace fileroll
