// The character set tables against an independent source: tests/data/
// charsets.txt, made by tests/data/make_charsets.py from Python's codecs and
// Unicode names. The program's own choices, stated here:
// - a character a set lacks becomes an ASCII stand-in by its shape, read
//   off its Unicode name: '=' for the double horizontal line, '-' for any
//   other horizontal one, '|' for a vertical one, '+' for every other box
//   glyph (corners, junctions, crosses, arcs), '#' for blocks, shades and
//   the black square, '.' for the bullet operator, '?' for all else;
// - diagonals and half lines (U+2571-U+257F) are no line of a frame: '?';
// - CP1251 has no character at 0x98: no text is ever written as that byte.
#include "base/charset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "charset_support.h"

namespace fileroll {
namespace {

struct Character {
  char32_t cp = 0;
  std::string utf8;
  std::string name;
};

// Per set, its upper half: entry b - 0x80 is byte b, empty where the set
// has no character. "GLYPH" holds the box and block glyphs in order.
struct Tables {
  std::map<std::string, std::array<std::optional<Character>, 128>> sets;
  std::vector<Character> glyphs;
};

std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

Tables ReadTables() {
  Tables tables;
  std::ifstream in(std::string(FILEROLL_SOURCE_DIR) + "/tests/data/charsets.txt", std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "tests/data/charsets.txt";
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string set, byte, cp, utf8, name;
    fields >> set >> byte >> cp >> utf8;
    std::getline(fields >> std::ws, name);
    std::optional<Character> character;
    if (cp != "-") character = Character{static_cast<char32_t>(std::stoul(cp, nullptr, 16)), Unhex(utf8), name};
    if (set == "GLYPH") {
      tables.glyphs.push_back(*character);
    } else {
      tables.sets[set][std::stoul(byte, nullptr, 16) - 0x80] = character;
    }
  }
  return tables;
}

const Tables& TheTables() {
  static const Tables tables = ReadTables();
  return tables;
}

const auto& UpperHalf(std::string_view set) { return TheTables().sets.at(std::string(set)); }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The stand-in for a character a set lacks, from its name.
char StandIn(const Character& c) {
  const std::string_view name = c.name;
  const bool box = name.starts_with("BOX DRAWINGS ");
  const bool joins = name.find(" AND ") != std::string_view::npos;
  if (c.cp >= 0x2571 && c.cp <= 0x257F) return '?';
  if (name == "BOX DRAWINGS DOUBLE HORIZONTAL") return '=';
  if (box && !joins && EndsWith(name, " HORIZONTAL")) return '-';
  if (box && !joins && EndsWith(name, " VERTICAL")) return '|';
  if (box) return '+';
  if (EndsWith(name, " BLOCK") || EndsWith(name, " SHADE") || name.starts_with("QUADRANT ") ||
      name == "BLACK SQUARE") {
    return '#';
  }
  if (name == "BULLET OPERATOR") return '.';
  return '?';
}

// The byte of `set` for a character: its own, else its stand-in.
std::string Expected(const Character& c, std::string_view set) {
  const auto& half = UpperHalf(set);
  for (std::size_t i = 0; i < half.size(); ++i) {
    if (half[i] && half[i]->cp == c.cp) return std::string(1, static_cast<char>(0x80 + i));
  }
  return std::string(1, StandIn(c));
}

using testing::Converted;
using testing::FromUtf8;

struct Target {
  const char* name;
  Charset charset;
};
constexpr Target kEightBitSets[] = {{"CP866", Charset::kCp866}, {"KOI8-R", Charset::kKoi8r},
                                    {"CP1251", Charset::kCp1251}};

std::string Byte(std::size_t b) { return std::string(1, static_cast<char>(b)); }

TEST(CharsetTables, TheFixtureHoldsEveryUpperHalfByteOfEachSet) {
  for (const Target& set : kEightBitSets) {
    std::size_t without = 0;
    for (const auto& c : UpperHalf(set.name)) without += c ? 0 : 1;
    EXPECT_EQ(without, set.charset == Charset::kCp1251 ? 1u : 0u) << set.name;
  }
  EXPECT_FALSE(UpperHalf("CP1251")[0x98 - 0x80].has_value());
  EXPECT_EQ(TheTables().glyphs.size(), 0xA0u);
}

TEST(CharsetTables, EveryCp866ByteIsWrittenInUtf8AsItsCharacter) {
  const auto& cp866 = UpperHalf("CP866");
  for (std::size_t b = 0x80; b <= 0xFF; ++b) {
    const Character& c = *cp866[b - 0x80];
    EXPECT_EQ(Converted(Byte(b), Charset::kUtf8), c.utf8) << std::hex << b << " " << c.name;
  }
}

TEST(CharsetTables, EveryCharacterOfASetIsWrittenAsItsByte) {
  for (const Target& set : kEightBitSets) {
    const auto& half = UpperHalf(set.name);
    for (std::size_t b = 0x80; b <= 0xFF; ++b) {
      if (!half[b - 0x80]) continue;
      const Character& c = *half[b - 0x80];
      EXPECT_EQ(FromUtf8(c.utf8, set.charset), Byte(b)) << set.name << " " << std::hex << b << " " << c.name;
    }
  }
}

// The report's own text is CP866: each of its characters goes into the
// other sets as that character or its stand-in, whether it is converted
// from CP866 or comes from a UTF-8 TIC.
TEST(CharsetTables, EveryCp866CharacterIsWrittenInTheOtherSetsAsItselfOrItsStandIn) {
  const auto& cp866 = UpperHalf("CP866");
  for (const Target& set : kEightBitSets) {
    for (std::size_t b = 0x80; b <= 0xFF; ++b) {
      const Character& c = *cp866[b - 0x80];
      const std::string expected = Expected(c, set.name);
      EXPECT_EQ(Converted(Byte(b), set.charset), expected) << set.name << " " << std::hex << b << " " << c.name;
      EXPECT_EQ(FromUtf8(c.utf8, set.charset), expected) << set.name << " " << std::hex << b << " " << c.name;
    }
  }
}

TEST(CharsetTables, EveryBoxAndBlockGlyphIsWrittenAsItselfOrItsStandIn) {
  for (const Target& set : kEightBitSets) {
    for (const Character& c : TheTables().glyphs) {
      EXPECT_EQ(FromUtf8(c.utf8, set.charset), Expected(c, set.name)) << set.name << " " << c.name;
    }
  }
}

TEST(CharsetTables, NoCharacterIsWrittenAsTheByteCp1251Lacks) {
  // The C1 controls U+0080-U+009F are no character of any of the sets.
  for (char32_t cp = 0x80; cp <= 0x9F; ++cp) {
    const std::string utf8 = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
    for (const Target& set : kEightBitSets) {
      EXPECT_EQ(FromUtf8(utf8, set.charset), "?") << set.name << " " << static_cast<unsigned>(cp);
    }
  }
  for (std::size_t b = 0; b <= 0xFF; ++b) EXPECT_NE(Converted(Byte(b), Charset::kCp1251), "\x98") << b;
}

// The decoder's classic edge cases. A text is UTF-8 only when all of it is
// shortest forms of code points up to U+10FFFF that are no surrogates;
// converted into an 8-bit set, a sequence it takes gives one byte, and
// every byte that starts no sequence gives one '?'.
TEST(CharsetUtf8Decoder, TakesShortestFormsUpToTheLargestCodePointAndNoSurrogates) {
  struct Case {
    const char* what;
    std::string_view text;
    bool valid;
    std::string_view cp1251;
  } cases[] = {
      {"two bytes", "\xD0\x96", true, "\xC6"},
      {"three bytes", "\xE2\x82\xAC", true, "\x88"},
      {"four bytes", "\xF0\x9F\x98\x80", true, "?"},
      {"the smallest of two bytes", "\xC2\x80", true, "?"},
      {"the largest of two bytes", "\xDF\xBF", true, "?"},
      {"the smallest of three bytes", "\xE0\xA0\x80", true, "?"},
      {"the smallest of four bytes", "\xF0\x90\x80\x80", true, "?"},
      {"U+FFFF", "\xEF\xBF\xBF", true, "?"},
      {"overlong NUL in two", "\xC0\x80", false, "??"},
      {"overlong in two", "\xC1\xBF", false, "??"},
      {"overlong NUL in three", "\xE0\x80\x80", false, "???"},
      {"overlong U+07FF in three", "\xE0\x9F\xBF", false, "???"},
      {"overlong NUL in four", "\xF0\x80\x80\x80", false, "????"},
      {"overlong U+FFFF in four", "\xF0\x8F\xBF\xBF", false, "????"},
      {"just below the surrogates", "\xED\x9F\xBF", true, "?"},
      {"the first surrogate", "\xED\xA0\x80", false, "???"},
      {"the last high surrogate", "\xED\xAF\xBF", false, "???"},
      {"the first low surrogate", "\xED\xB0\x80", false, "???"},
      {"the last surrogate", "\xED\xBF\xBF", false, "???"},
      {"just above the surrogates", "\xEE\x80\x80", true, "?"},
      {"a surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", false, "??????"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, "?"},
      {"U+110000", "\xF4\x90\x80\x80", false, "????"},
      {"lead F5", "\xF5\x80\x80\x80", false, "????"},
      {"lead F7", "\xF7\xBF\xBF\xBF", false, "????"},
      {"five bytes", "\xF8\x88\x80\x80\x80", false, "?????"},
      {"six bytes", "\xFC\x84\x80\x80\x80\x80", false, "??????"},
      {"lead FE", "\xFE", false, "?"},
      {"lead FF", "\xFF", false, "?"},
      {"cut at the end after two of three", "A\xE2\x82", false, "A??"},
      {"cut at the end after one of two", "\xD0", false, "?"},
      {"cut at the end after three of four", "\xF0\x9F\x98", false, "???"},
      {"cut in the middle by ASCII", "\xE2\x82" "A", false, "??A"},
      {"cut in the middle by a lead", "\xD0\xD0\x96", false, "?\xC6"},
      {"cut four by a three", "\xF0\x9F\xE2\x82\xAC", false, "??\x88"},
      {"a stray continuation", "\x80", false, "?"},
      {"the last continuation", "\xBF", false, "?"},
      {"a continuation too many", "\xD0\x96\x96", false, "\xC6?"},
      {"continuations between ASCII", "A\x80\xBF" "B", false, "A??B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8WithMultibyte(c.text), c.valid) << c.what;
    EXPECT_EQ(FromUtf8(c.text, Charset::kCp1251), c.cp1251) << c.what;
  }
}

// A text cut inside a sequence ends there, even where the bytes after the
// cut would complete it: the decoder reads nothing past the text's end.
TEST(CharsetUtf8Decoder, ASequenceCutByTheTextsEndIsNoCharacter) {
  for (const std::string_view whole : {"\xD0\x96", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      const std::string_view text = whole.substr(0, cut);
      EXPECT_FALSE(IsUtf8WithMultibyte(text)) << whole.size() << " cut after " << cut;
      EXPECT_EQ(FromUtf8(text, Charset::kCp1251), std::string(cut, '?')) << whole.size() << " cut after " << cut;
    }
  }
}

}  // namespace
}  // namespace fileroll
