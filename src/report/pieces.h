// The pieces the framed layouts build their lines from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace fileroll {

// A run of `n` copies of one character.
inline std::string Run(std::size_t n, char c) { return std::string(n, c); }

// `Indent` followed by one border character: how most framed lines begin.
inline std::string Indented(char border) { return std::string(Indent) + border; }

// A text filled with spaces to `width`; a longer one is written whole, since
// a cut number would be a wrong number.
inline std::string LeftAlign(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

// "<n> file(s)".
inline std::string FileCountText(std::int64_t files) {
  return std::to_string(files) + " file(s)";
}

}  // namespace fileroll
