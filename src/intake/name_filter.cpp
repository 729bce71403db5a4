#include "intake/name_filter.h"

namespace fileroll {

NameFilter::NameFilter(const NameSet& names) {
  std::uint64_t count = 8;
  while (count * 2 < names.Appended()) count *= 2;  // 64 bits for every two names at least
  words_.assign(count, 0);
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(count));
  names.ForEachFrom(0, [this](std::string_view name) {
    const Probe probe = ProbeOf(name);
    words_[probe.word] |= probe.bits;
  });
}

}  // namespace fileroll
