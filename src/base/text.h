// Byte-string helpers shared by every part of the program. Texts are raw
// bytes; only 0x20 is a space and only a-z change case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fileroll {

// The longest text the program keeps; longer values keep their first bytes.
constexpr std::size_t kMaxText = 255;

// The first `max` bytes of a text.
std::string Cut(std::string_view text, std::size_t max = kMaxText);

struct Word {
  std::string text;
  // Where the word ends in the text: the space after it, or the length.
  std::size_t end = 0;
};

// The first space-delimited word of a text, after leading spaces.
Word FirstWord(std::string_view text);
// The same word as a view into the text.
std::string_view FirstWordView(std::string_view text);

// Whether FirstWord of a text, upper-cased, is `upperWord`; the keyword test
// of every TIC line, so it builds no strings, and inline, so that it is
// made for each keyword.
inline bool FirstWordIs(std::string_view text, std::string_view upperWord) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t j = i;
  while (j < text.size() && text[j] != ' ') ++j;
  if (j - i != upperWord.size()) return false;
  for (std::size_t k = 0; k < upperWord.size(); ++k) {
    char c = text[i + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    if (c != upperWord[k]) return false;
  }
  return true;
}

// The first letter of a key that may open the line (its first byte, or the
// second after one blank), upper-cased; a key can only match if it starts
// with this letter.
inline char KeyLetter(std::string_view line) {
  const std::size_t at = !line.empty() && line[0] == ' ' ? 1 : 0;
  const char c = at < line.size() ? line[at] : ' ';
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

// The letter after KeyLetter's, upper-cased (a blank past the line's end):
// a key matches only if its second letter is this one.
inline char SecondKeyLetter(std::string_view line) {
  const std::size_t at = (!line.empty() && line[0] == ' ' ? 1 : 0) + 1;
  const char c = at < line.size() ? line[at] : ' ';
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

// The text from offset `at` to its end; empty past the end.
std::string_view RestAt(std::string_view text, std::size_t at);

std::string UpperCase(std::string_view text);
// Upper-cases `text` into `out`, using the room `out` has; `text` must not
// lie in `out`.
void AssignUpperCase(std::string& out, std::string_view text);

// Trims spaces on both sides but never empties a non-empty text: all spaces
// leave a single space.
void TrimSpaces(std::string& text);

// The text filled with `fill` up to `width` and cut to exactly `width`.
std::string FitText(std::string_view text, std::size_t width, char fill);

// A text preceded by spaces up to `width`; a longer text is returned whole.
std::string RightAlign(std::string_view text, std::size_t width);

struct Number {
  std::int32_t value = 0;
  bool valid = false;
};

// A whole text as one signed 32-bit integer: decimal, or hexadecimal after '$'.
Number ParseNumber(std::string_view text);

// Commas between groups of three characters, counted from the right.
std::string GroupThousands(std::string_view decimal);

// GroupThousands of the decimal form of a number.
std::string Grouped(std::int64_t value);

// Decimal text, at least two characters.
std::string TwoDigits(unsigned value);

// The characters after the last '.', or empty.
std::string_view ExtensionOf(std::string_view name);

// Replaces the CP866 letters EN (0x8D) and ER (0xE0) by the Latin H and p,
// in the whole text or from position `from` on.
void MapSoftChars(std::string& text, std::size_t from = 0);

// Replaces every control byte (below 0x20) but TAB, which the report shows
// as a character of its own, by a blank. For the texts of TICs and the
// names on disk: in the report such a byte could end a line early, and in
// a message a 0x01 could pass for a kludge and a NUL end the text.
void BlankControlBytes(std::string& text);
void BlankControlBytes(char* bytes, std::size_t size);

// The text as TrimSpaces leaves it. Inline: every piece of a description
// a report wraps is trimmed.
inline std::string_view TrimmedSpaces(std::string_view text) {
  // One character always stays, even a lone blank.
  std::size_t i = 0;
  while (i + 1 < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  std::size_t j = text.size();
  while (j > 1 && text[j - 1] == ' ') --j;
  return text.substr(0, j);
}

// The text without spaces on either side; empty when it holds only spaces.
std::string_view StrippedSpaces(std::string_view text);

// What follows the first word of a line and the spaces after it, without
// trailing spaces, case kept: the value of a keyword line.
std::string_view ValueAfterFirstWord(std::string_view line);

// Byte-wise comparison of unsigned bytes, the shorter prefix first.
inline int CompareBytes(std::string_view a, std::string_view b) {
  return a.compare(b);
}

}  // namespace fileroll
