// The pieces the framed layouts build their lines from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "config/settings.h"
#include "report/pass_state.h"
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

// The pieces of a CP866 line put together in the room ReportFile::Claim
// gives; each returns where the next byte goes.
inline char* Place(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }
inline char* Place(char* at, char c) {
  *at = c;
  return at + 1;
}
// FitText in place: `text` cut to `width` bytes and filled with `fill` to it.
inline char* PlaceFitted(char* at, std::string_view text, std::size_t width, char fill) {
  return std::fill_n(Place(at, text.substr(0, width)), width - std::min(text.size(), width), fill);
}
// RightAlign(Grouped(size), width) in place: width bytes, more for a
// longer number (kSizeRoom at most).
inline constexpr std::size_t kSizeRoom = 32;
inline char* PlaceSize(char* at, std::int64_t size, std::size_t width) {
  const std::string grouped = Grouped(size);
  if (grouped.size() < width) at = std::fill_n(at, width - grouped.size(), ' ');
  return Place(at, grouped);
}

// The mark of an area heading that opens a message of a post within the
// area: after the description, or after the tag when descriptions are not
// shown.
inline constexpr std::string_view kContinued = " (continued)";

// A line of `before`, the area description fitted to `width` with `fill`
// (a blank after it when `blank`), and `after`: how the area headings show
// a description that may come from a UTF-8 TIC. Marked as continued, it is
// cut so that the mark shows whole.
inline void AreaDescLine(ReportFile& out, std::string_view before, const PassState& s, bool blank,
                         std::size_t width, char fill, std::string_view after) {
  std::string text = s.areaDesc;
  if (s.continued) {
    text.resize(BytesOfCharacters(text, width - kContinued.size() - (blank ? 1 : 0), s.areaDescOf));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += kContinued;
  }
  if (blank) text += ' ';
  out.Write(before);
  out.Fitted(text, width, fill, s.areaDescOf);
  out.Line(after);
}

// "<n> file(s)".
inline std::string FileCountText(std::int64_t files) {
  return std::to_string(files) + " file(s)";
}

}  // namespace fileroll
