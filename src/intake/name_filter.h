// A filter in front of a NameSet: two bits of one word for each name, so
// that a look-up that misses, as most of a long seen-list's lines do against
// the names of a TIC folder, is mostly answered by one word, read without a
// branch that guesses wrong. About 32 bits a name: one look-up in a few
// hundred that misses gets past it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fileroll {

class NameSet;

class NameFilter {
 public:
  explicit NameFilter(const NameSet& names);

  // False when `name` is surely not in the set; true when it may be.
  bool MayContain(std::string_view name) const;

 private:
  void Add(std::string_view name);

  std::vector<std::uint64_t> words_;
  std::uint64_t mask_ = 0;  // of a word's index
};

}  // namespace fileroll
