// The character sets a report can be written in. Every text the program
// builds is CP866; it is converted to the report's set as the last step. A
// description that came from a UTF-8 TIC is converted from UTF-8 instead.
//
// Converting to an 8-bit set gives one byte per character, so field widths
// do not change. A character the target set lacks becomes an ASCII stand-in
// when it is a box-drawing, block or dot glyph (by shape: '+' where lines
// join or cross, '-' or '=' for a single or double horizontal line, '|' for
// a vertical one, '#' for blocks, shades and the square, '.' for the bullet
// operator), else '?'. ASCII (0x00-0x7F) is the same in every set.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fileroll {

enum class Charset { kCp866, kUtf8, kKoi8r, kCp1251 };

// "CP866", "UTF-8", "KOI8-R" or "CP1251" in any ASCII case; nothing else (no
// "UTF8" or "KOI8R"), so a value that is not one of the four is an error.
std::optional<Charset> ParseCharset(std::string_view value);

// The set's name as ParseCharset takes it, upper-case.
std::string_view CharsetName(Charset charset);

// The value of the set's CHRS kludge (FTS-5003): "UTF-8 4", "KOI8-R 2"...
std::string_view ChrsKludge(Charset charset);

// Appends CP866 text converted to `to`.
void AppendConverted(std::string& out, std::string_view cp866, Charset to);

// Whether a text is valid UTF-8 (shortest forms only, no surrogates, at most
// U+10FFFF) and holds at least one multi-byte sequence: ASCII-only text
// reads the same in every set and says nothing about where it came from.
bool IsUtf8WithMultibyte(std::string_view text);

// The length of the valid UTF-8 sequence that starts at `at` (1 for an
// ASCII byte), or 0 when none does.
std::size_t Utf8LengthAt(std::string_view text, std::size_t at);

// Appends UTF-8 text converted to `to`: unchanged for UTF-8, else one byte
// per code point. A byte that starts no valid sequence becomes '?'.
void AppendFromUtf8(std::string& out, std::string_view utf8, Charset to);

// The set a text taken from a TIC is in, for a report in `report`: UTF-8
// when it is valid UTF-8 holding a multi-byte sequence (modern packages write
// such TICs) and the report is not CP866, else CP866. A CP866 report takes
// every text as the bytes it is, without looking at them.
Charset TicTextCharset(std::string_view text, Charset report);

// A text a sysop typed (a value of fileroll.cfg) in the set `to`. Valid
// UTF-8 holding a multi-byte sequence came from a UTF-8 editor, as a TIC
// text is judged, and is converted from UTF-8; any other text is taken as
// already written in `to` and kept as it is.
std::string TypedText(std::string_view text, Charset to);

// The longest start of a text of the set `of` that is at most `max` bytes
// and splits no character: a UTF-8 sequence is kept whole or left out.
std::string_view CutBytes(std::string_view text, std::size_t max, Charset of);

// The number of characters in a text of the set `of`: bytes for the 8-bit
// sets, code points for UTF-8 (the bytes that are not continuation bytes:
// exact for valid UTF-8, which every UTF-8 text of a report is).
// Inline for the 8-bit sets: every description line of a report is
// counted and cut so.
std::size_t Utf8CharacterCount(std::string_view text);
inline std::size_t CharacterCount(std::string_view text, Charset of) {
  return of == Charset::kUtf8 ? Utf8CharacterCount(text) : text.size();
}

// The byte length of the first `n` characters of a text, as CharacterCount
// counts them: a cut there splits no UTF-8 sequence. The whole text when it
// is shorter.
std::size_t Utf8BytesOfCharacters(std::string_view text, std::size_t n);
inline std::size_t BytesOfCharacters(std::string_view text, std::size_t n, Charset of) {
  if (of == Charset::kUtf8) return Utf8BytesOfCharacters(text, n);
  return n < text.size() ? n : text.size();
}

}  // namespace fileroll
