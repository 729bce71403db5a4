// Names and words of the synthetic node: TIC names, file names, area tags
// and description text, all derived from an index so every run of the
// generator writes the same node.
#pragma once

#include <cstdint>
#include <string>

namespace fileroll::bench {

// A well-mixed 64-bit value of `x`; the generator's only source of variety.
std::uint64_t Mix(std::uint64_t x);

// Eight base-36 characters, distinct for every index below 2^40, so both the
// TICs of the folder and the old seen-list lines never collide.
std::string TicBaseName(std::uint64_t index);

// An 8.3 file name, distinct for every index below 2^25. Some come out in
// mixed case, as a tosser on a case-keeping file system leaves them.
std::string AnnouncedName(std::uint64_t index);

// A file echo tag such as R50.UTIL or FIDO.ARC.7, distinct for every area.
std::string AreaTag(std::uint64_t area);

// One description line of 8 to `maxLength` bytes, ASCII and CP866 words
// mixed, from the seed `seed`.
std::string DescriptionText(std::uint64_t seed, std::size_t maxLength);

}  // namespace fileroll::bench
