// A filter in front of a NameSet: two bits of one word for each name, so
// that a look-up that misses, as most of a long seen-list's lines do against
// the names of a TIC folder, is mostly answered by one word, read without a
// branch that guesses wrong. About 32 bits a name: one look-up in a few
// hundred that misses gets past it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "intake/name_set.h"

namespace fileroll {

class NameFilter {
 public:
  explicit NameFilter(const NameSet& names);

  // False when `name` is surely not in the set; true when it may be.
  bool MayContain(std::string_view name) const {
    const std::uint64_t hash = NameHash(name);
    const std::uint64_t bits = TwoBits(hash);
    return (words_[hash >> 20 & mask_] & bits) == bits;
  }

 private:
  // The set's hash takes its slot from the low bits and its tag from the
  // top seven: the filter takes bits between them.
  static std::uint64_t TwoBits(std::uint64_t hash) {
    return std::uint64_t{1} << (hash >> 8 & 63) | std::uint64_t{1} << (hash >> 14 & 63);
  }

  std::vector<std::uint64_t> words_;
  std::uint64_t mask_ = 0;  // of a word's index
};

}  // namespace fileroll
