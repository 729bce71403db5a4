// A filter in front of a NameSet: two bits of one word for each name, so
// that a look-up that misses, as most of a long seen-list's lines do against
// the names of a TIC folder, is mostly answered by one word, read without a
// branch that guesses wrong. About 32 bits a name: one look-up in a few
// hundred that misses gets past it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "intake/name_set.h"

namespace fileroll {

class NameFilter {
 public:
  // Of the names appended to `names`: it reads neither their index nor
  // their count in it, so the set may be indexed meanwhile.
  explicit NameFilter(const NameSet& names);

  // False when `name` is surely not in the set; true when it may be.
  bool MayContain(std::string_view name) const { return Test(ProbeOf(name)); }
  // The same for the `length` bytes at `at`, where eight bytes may be read
  // whatever the length: a seen-list's line in a buffer with room after it.
  bool MayContainAt(const char* at, std::size_t length) const {
    if (!Short(length)) return MayContain(std::string_view(at, length));
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if (length < 8) word &= (std::uint64_t{1} << (8 * length)) - 1;
    return Test(Key(word, length));
  }

  // MayContainAt for lines of eight bytes, the filter's words held by value
  // so that a loop over a buffer's lines keeps them in registers; without a
  // filter every line may be in.
  class Short8 {
   public:
    explicit Short8(const NameFilter* filter)
        : filter_(filter), words_(filter != nullptr ? filter->words_.data() : nullptr),
          shift_(filter != nullptr ? filter->shift_ : 0) {}
    bool MayContainAt(const char* at) const {
      if (words_ == nullptr) return true;
      if constexpr (std::endian::native != std::endian::little) return filter_->MayContainAt(at, 8);
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      const Probe probe = KeyOf(word, 8, shift_);
      return (words_[probe.word] & probe.bits) == probe.bits;
    }

   private:
    const NameFilter* filter_;
    const std::uint64_t* words_;
    unsigned shift_;
  };

 private:
  // A seen-list's names are eight bytes or fewer: such a name is taken as
  // one word, cheaper than the set's hash. Its high half folded onto its low
  // one, the upper half of one product depends on every byte: the filter's
  // word comes from the top bits, the two bits from the twelve above the
  // half (a filter of more than 2^20 words shares some, and is only a little
  // less sharp for it).
  struct Probe {
    std::uint64_t word;
    std::uint64_t bits;
  };
  static Probe KeyOf(std::uint64_t word, std::size_t length, unsigned shift) {
    const std::uint64_t product = ((word ^ word >> 32) ^ length) * 0x9E3779B97F4A7C15ULL;
    return Probe{product >> shift, std::uint64_t{1} << (product >> 32 & 63) | std::uint64_t{1} << (product >> 38 & 63)};
  }
  Probe Key(std::uint64_t word, std::size_t length) const { return KeyOf(word, length, shift_); }
  static bool Short(std::size_t length) { return length <= 8 && std::endian::native == std::endian::little; }
  Probe ProbeOf(std::string_view name) const {
    if (!Short(name.size())) return Key(NameHash(name), name.size());
    std::uint64_t word = 0;
    std::memcpy(&word, name.data(), name.size());
    return Key(word, name.size());
  }
  bool Test(Probe probe) const { return (words_[probe.word] & probe.bits) == probe.bits; }

  std::vector<std::uint64_t> words_;
  unsigned shift_ = 0;  // takes a word's index from the top bits
};

}  // namespace fileroll
