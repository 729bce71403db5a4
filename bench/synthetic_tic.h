// The text of one synthetic TIC in the form hub tossers write: the lines
// FileRoll reads (Area, File, Size, Desc, LDesc) among the ones it passes
// over (Origin, From, Crc, Path, Seenby, ...), CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

namespace fileroll::bench {

struct TicFacts {
  std::uint64_t index = 0;  // the TIC's number; seeds all the variety
  std::string area;         // the tag as the TIC spells it
  std::string fileName;     // as on disk
  std::int64_t size = 0;
};

std::string TicText(const TicFacts& tic);

}  // namespace fileroll::bench
