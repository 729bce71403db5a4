// The pieces the framed layouts build their lines from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "report/report_file.h"

namespace fileroll {

// A run of `n` copies of one character.
inline std::string Run(std::size_t n, char c) { return std::string(n, c); }

// `kIndent` followed by one border character: how most framed lines begin.
inline std::string Indented(char border) { return std::string(kIndent) + border; }

// A text filled with spaces to `width`; a longer one is written whole, since
// a cut number would be a wrong number.
inline std::string LeftAlign(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

// A line of `before`, a text of the set `of` fitted to `width` with `fill`,
// and `after`: how the area headings show a description that may come from
// a UTF-8 TIC.
inline void FittedLine(ReportFile& out, std::string_view before, std::string_view text, Charset of,
                       std::size_t width, char fill, std::string_view after) {
  out.Write(before);
  out.Fitted(text, width, fill, of);
  out.Line(after);
}

// "<n> file(s)".
inline std::string FileCountText(std::int64_t files) {
  return std::to_string(files) + " file(s)";
}

}  // namespace fileroll
