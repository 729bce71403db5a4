// A hash of short byte strings taken eight bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fileroll {

// Each word of `name`, passed through `fold` (which must act on each byte
// alone), folded in by a multiplication, then mixed so that both the low
// bits and the high ones depend on every bit. Names are about eight bytes
// long: the library's hash, out of line, took longer to call than to
// compute.
template <typename Fold>
std::uint64_t WordHash(std::string_view name, Fold fold) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = name.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, sizeof word);
    h = (h ^ fold(word)) * kMultiplier;
    h ^= h >> 32;
  }
  std::uint64_t rest = 0;
  for (; i < name.size(); ++i) rest = rest << 8 | static_cast<unsigned char>(name[i]);
  h = (h ^ fold(rest)) * kMultiplier;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace fileroll
