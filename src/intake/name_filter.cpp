#include "intake/name_filter.h"

namespace fileroll {

NameFilter::NameFilter(const NameSet& names) {
  std::uint64_t count = 8;
  while (count * 2 < names.size()) count *= 2;  // 64 bits for every two names at least
  words_.assign(count, 0);
  mask_ = count - 1;
  names.ForEachFrom(0, [this](std::string_view name) {
    const std::uint64_t hash = NameHash(name);
    words_[hash >> 20 & mask_] |= TwoBits(hash);
  });
}

}  // namespace fileroll
