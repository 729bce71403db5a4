/*
 * Checks the character set code against expected bytes written out by hand: names, conversion,
 * telling UTF-8 from other text, and counting characters. Conversion has two ways in, Converted
 * for CP866 bytes and FromUtf8 for UTF-8 text, and several tests run both and want the same
 * answer. Many inputs are plain Cyrillic or box literals, so this source must be saved and
 * compiled as UTF-8.
 */
#include "base/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "charset_support.h"

namespace fileroll {
namespace {

// Nothing checks that this list is complete: a set added to Charset must be added here too, or the
// ASCII test passes it by.
constexpr Charset kAll[] = {Charset::kCp866, Charset::kUtf8, Charset::kKoi8r, Charset::kCp1251};

using testing::Converted;
using testing::FromUtf8;

// Only letter case is forgiven. The hyphen is part of the name, so UTF8 and KOI8R are refused;
// blanks around a name are not trimmed, and an alias such as WINDOWS-1251 is unknown. A refusal is
// an empty optional, not a default set.
TEST(CharsetNames, ParseTakesExactlyTheFourNamesInAnyCase) {
  struct Case {
    std::string_view value;
    std::optional<Charset> charset;
  } cases[] = {
      {"CP866", Charset::kCp866},   {"cp866", Charset::kCp866},   {"UTF-8", Charset::kUtf8},
      {"utf-8", Charset::kUtf8},    {"KOI8-R", Charset::kKoi8r},  {"koi8-r", Charset::kKoi8r},
      {"CP1251", Charset::kCp1251}, {"Cp1251", Charset::kCp1251}, {"UTF8", std::nullopt},
      {"KOI8R", std::nullopt},      {"KOI8-U", std::nullopt},     {" CP866", std::nullopt},
      {"CP866 ", std::nullopt},     {"", std::nullopt},           {"WINDOWS-1251", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCharset(c.value), c.charset) << c.value;
}

TEST(CharsetNames, EachSetHasItsNameAndChrsKludge) {
  struct Case {
    Charset charset;
    std::string_view name, chrs;
  } cases[] = {
      {Charset::kCp866, "CP866", "CP866 2"},
      {Charset::kUtf8, "UTF-8", "UTF-8 4"},
      {Charset::kKoi8r, "KOI8-R", "KOI8-R 2"},
      {Charset::kCp1251, "CP1251", "CP1251 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetName(c.charset), c.name);
    EXPECT_EQ(ChrsKludge(c.charset), c.chrs);
    // The printed name must parse back to the same set, so a name the program writes can be used
    // as a setting.
    EXPECT_EQ(ParseCharset(c.name), c.charset);
  }
}

// ASCII must pass both ways in unchanged, control characters included. The text starts with a NUL
// byte, so it has to travel as a string with a length; code that stopped at NUL would return
// nothing.
TEST(CharsetCp866, AsciiIsTheSameInEverySet) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  for (const Charset to : kAll) {
    EXPECT_EQ(Converted(ascii, to), ascii) << CharsetName(to);
    EXPECT_EQ(FromUtf8(ascii, to), ascii) << CharsetName(to);
  }
}

// Each byte goes to UTF-8 and back: 0x80 becomes D0 90 and must return as 0x80. If two CP866 bytes
// shared a code point, one of them could not come back as itself.
TEST(CharsetCp866, EveryByteRoundTripsThroughUtf8AndAgreesWithTheCodePointPath) {
  // An int, because an unsigned char would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Converted(byte, Charset::kUtf8);
    // The lower half gives a single ASCII byte, which does not count as multibyte text.
    EXPECT_EQ(IsUtf8WithMultibyte(utf8), b >= 0x80) << b;
    EXPECT_EQ(CharacterCount(utf8, Charset::kUtf8), 1u) << b;
    EXPECT_EQ(FromUtf8(utf8, Charset::kCp866), byte) << b;
    for (const Charset to : {Charset::kKoi8r, Charset::kCp1251}) {
      EXPECT_EQ(Converted(byte, to), FromUtf8(utf8, to)) << b << " " << CharsetName(to);
    }
  }
}

TEST(CharsetCp866, CharactersConvertToTheirFormOrStandIn) {
  struct Case {
    // Unsigned, so values from 0x80 up fit the braces without narrowing where char is signed, and
    // a failure prints 128 rather than -128.
    unsigned char cp866;
    std::string_view utf8;
    char koi8r, cp1251;
  } cases[] = {
      // Letters, including the soft ones (0x8D, 0xE0) and those KOI8-R lacks.
      {0x80, "А", '\xE1', '\xC0'},
      {0x8D, "Н", '\xEE', '\xCD'},
      {0xAF, "п", '\xD0', '\xEF'},
      {0xE0, "р", '\xD2', '\xF0'},
      {0xEF, "я", '\xD1', '\xFF'},
      {0xF0, "Ё", '\xB3', '\xA8'},
      {0xF1, "ё", '\xA3', '\xB8'},
      {0xF2, "Є", '?', '\xAA'},
      {0xF5, "ї", '?', '\xBF'},
      {0xF6, "Ў", '?', '\xA1'},
      // Signs.
      {0xF8, "°", '\x9C', '\xB0'},
      {0xFA, "·", '\x9E', '\xB7'},
      {0xFB, "√", '\x96', '?'},
      {0xFC, "№", '?', '\xB9'},
      {0xFD, "¤", '?', '\xA4'},
      {0xFF, "\xC2\xA0", '\x9A', '\xA0'},
      // The default border set.
      {0xC9, "╔", '\xA5', '+'},
      {0xCD, "═", '\xA0', '='},
      {0xCF, "╧", '\xB9', '+'},
      {0xBB, "╗", '\xA8', '+'},
      {0xC8, "╚", '\xAB', '+'},
      {0xD1, "╤", '\xB6', '+'},
      {0xBC, "╝", '\xAE', '+'},
      {0xBA, "║", '\xA1', '|'},
      {0xB3, "│", '\x81', '|'},
      {0xF9, "∙", '\x95', '.'},
      {0xFE, "■", '\x94', '#'},
      {0xC7, "╟", '\xB0', '+'},
      {0xC5, "┼", '\x8A', '+'},
      {0xB6, "╢", '\xB4', '+'},
      {0xC4, "─", '\x80', '-'},
      {0xC1, "┴", '\x89', '+'},
      {0xC2, "┬", '\x88', '+'},
      // Shades and blocks.
      {0xB0, "░", '\x90', '#'},
      {0xB2, "▓", '\x92', '#'},
      {0xDB, "█", '\x8D', '#'},
      {0xDC, "▄", '\x8C', '#'},
      {0xDF, "▀", '\x8B', '#'},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.cp866));
    // Converting to CP866 itself must leave the byte alone.
    EXPECT_EQ(Converted(byte, Charset::kCp866), byte);
    EXPECT_EQ(Converted(byte, Charset::kUtf8), c.utf8) << int{c.cp866};
    EXPECT_EQ(Converted(byte, Charset::kKoi8r), std::string(1, c.koi8r)) << int{c.cp866};
    EXPECT_EQ(Converted(byte, Charset::kCp1251), std::string(1, c.cp1251)) << int{c.cp866};
  }
}

// The sentence uses all 33 Russian letters, here in both cases. CP866 keeps its small letters in
// two separate runs and KOI8-R does not follow the alphabet, so adding a fixed offset cannot pass.
TEST(CharsetCp866, PangramInKoi8rAndCp1251) {
  // The input is itself made by FromUtf8, so a fault in that path shows up here as well.
  const std::string cp866 = FromUtf8(
      "Съешь же ещё этих мягких французских булок, да выпей чаю. "
      "СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ.",
      Charset::kCp866);
  // The first letter, for example, is 0x91 in CP866, 0xF3 in KOI8-R and 0xD1 in CP1251.
  EXPECT_EQ(Converted(cp866, Charset::kKoi8r),
            "\xF3\xDF\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3 \xDC\xD4\xC9\xC8 \xCD\xD1\xC7\xCB\xC9\xC8 "
            "\xC6\xD2\xC1\xCE\xC3\xD5\xDA\xD3\xCB\xC9\xC8 \xC2\xD5\xCC\xCF\xCB, \xC4\xC1 "
            "\xD7\xD9\xD0\xC5\xCA \xDE\xC1\xC0. "
            "\xF3\xFF\xE5\xFB\xF8 \xF6\xE5 \xE5\xFD\xB3 \xFC\xF4\xE9\xE8 \xED\xF1\xE7\xEB\xE9\xE8 "
            "\xE6\xF2\xE1\xEE\xE3\xF5\xFA\xF3\xEB\xE9\xE8 \xE2\xF5\xEC\xEF\xEB, \xE4\xE1 "
            "\xF7\xF9\xF0\xE5\xEA \xFE\xE1\xE0.");
  EXPECT_EQ(Converted(cp866, Charset::kCp1251),
            "\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5 "
            "\xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 \xE1\xF3\xEB\xEE\xEA, \xE4\xE0 "
            "\xE2\xFB\xEF\xE5\xE9 \xF7\xE0\xFE. "
            "\xD1\xDA\xC5\xD8\xDC \xC6\xC5 \xC5\xD9\xA8 \xDD\xD2\xC8\xD5 \xCC\xDF\xC3\xCA\xC8\xD5 "
            "\xD4\xD0\xC0\xCD\xD6\xD3\xC7\xD1\xCA\xC8\xD5 \xC1\xD3\xCB\xCE\xCA, \xC4\xC0 "
            "\xC2\xDB\xCF\xC5\xC9 \xD7\xC0\xDE.");
}

// The expected strings have 16 bytes to a row, so position i stands for byte 0xB0 + i. 0xCD is
// position 29, the fourteenth of the second row: 0xA0 in KOI8-R and '=' in CP1251.
TEST(CharsetCp866, EveryBoxAndShadeGlyphInKoi8rAndCp1251) {
  std::string glyphs;  // 0xB0-0xDF: shades, the 40 box glyphs, blocks
  for (int b = 0xB0; b <= 0xDF; ++b) glyphs.push_back(static_cast<char>(b));
  EXPECT_EQ(Converted(glyphs, Charset::kKoi8r),
            "\x90\x91\x92\x81\x87\xB2\xB4\xA7\xA6\xB5\xA1\xA8\xAE\xAD\xAC\x83"
            "\x84\x89\x88\x86\x80\x8A\xAF\xB0\xAB\xA5\xBB\xB8\xB1\xA0\xBE\xB9"
            "\xBA\xB6\xB7\xAA\xA9\xA2\xA4\xBD\xBC\x85\x82\x8D\x8C\x8E\x8F\x8B");
  EXPECT_EQ(Converted(glyphs, Charset::kCp1251),
            "###|++++++|+++++"
            "++++-++++++++=++"
            "+++++++++++#####");
}

// Into UTF-8 the bytes are copied as they are, even those that are not valid. Into an 8-bit set a
// valid sequence gives one byte, so a four-byte emoji is a single '?', while FF, C0, AF and a
// trailing D0 give one '?' each. Some literals are split, as in "\x88" "5", because a hex escape
// would otherwise swallow the digit or letter after it.
TEST(CharsetFromUtf8, ConvertsEachCodePointToItsFormOrStandIn) {
  struct Case {
    std::string_view utf8;
    Charset to;
    std::string_view out;
  } cases[] = {
      {"Привет, мир", Charset::kUtf8, "Привет, мир"},
      {"Привет, мир", Charset::kCp866, "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0"},
      {"Привет, мир", Charset::kKoi8r, "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2"},
      {"Привет, мир", Charset::kCp1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
      {"Ґ €5", Charset::kCp1251, "\xA5 \x88" "5"},
      {"Ґ €5", Charset::kKoi8r, "? ?5"},
      {"Ґ €5", Charset::kCp866, "? ?5"},
      // One '?' per code point, whatever its length.
      {"日本 😀", Charset::kCp1251, "?? ?"},
      // Box glyphs none of the sets has, by shape; those a set has, as they are.
      {"━┃┅╭╮╯╰", Charset::kKoi8r, "-|-++++"},
      {"━┃┅╭╮╯╰", Charset::kCp866, "-|-++++"},
      {"═║┼╱▁▒", Charset::kCp1251, "=|+?##"},
      {"═║┼╱▁▒", Charset::kKoi8r, "\xA0\xA1\x8A?#\x91"},
      // Bytes that start no valid sequence.
      {"a\xFF" "b\xC0\xAF\xD0", Charset::kCp1251, "a?b???"},
      {"a\xFF" "b\xC0\xAF\xD0", Charset::kUtf8, "a\xFF" "b\xC0\xAF\xD0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf8(c.utf8, c.to), c.out) << c.utf8 << " to " << CharsetName(c.to);
  }
}

// The answer is for the whole text: one bad byte at the end undoes all the valid letters before
// it. Pure ASCII is false too, since it reads the same in every set. CP866 words fail at once
// because 0x8F cannot start a sequence, and the box glyphs C9 CD fail because CD cannot continue
// one.
TEST(CharsetUtf8, MultibyteOnlyWhenValidShortestFormWithANonAsciiCharacter) {
  struct Case {
    std::string_view text;
    bool is;
  } cases[] = {
      {"Привет, мир", true},
      {"╔═╗ box", true},
      {"\xC2\x80", true},            // the smallest two-byte form
      {"\xEF\xBF\xBF", true},        // U+FFFF
      {"\xF0\x9F\x98\x80", true},    // a four-byte form
      {"\xF4\x8F\xBF\xBF", true},    // U+10FFFF
      {"", false},
      {"plain ASCII text", false},
      {"\x8F\xE0\xA8\xA2\xA5\xE2", false},  // CP866 text
      {"\xC9\xCD\xBB", false},              // CP866 box glyphs
      {"\xC0\xAF", false},                  // overlong '/'
      {"\xE0\x80\xAF", false},              // overlong '/'
      {"\xF0\x8F\xBF\xBF", false},          // overlong U+FFFF
      {"\xED\xA0\x80", false},              // a surrogate
      {"\xF4\x90\x80\x80", false},          // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},      // five bytes
      {"ok \xD0", false},                   // truncated
      {"\xE2\x95 ok", false},               // truncated before ASCII
      {"\x80 ok", false},                   // a lone continuation byte
      {"Привет \xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8WithMultibyte(c.text), c.is) << c.text;
}

// The set given must be the one the text is in. Six Cyrillic letters are 6 characters in UTF-8,
// but the same 12 bytes read as CP866 are 12 characters.
TEST(CharsetCount, CountsCharactersAndCutsBetweenThem) {
  struct Case {
    std::string_view text;
    Charset of;
    // The characters in the whole text, the number asked for, and the bytes those take from its
    // start.
    std::size_t count, n, bytes;
  } cases[] = {
      {"", Charset::kUtf8, 0, 3, 0},
      {"abc", Charset::kUtf8, 3, 2, 2},
      {"Привет", Charset::kUtf8, 6, 2, 4},
      {"Привет", Charset::kUtf8, 6, 0, 0},
      {"Привет", Charset::kUtf8, 6, 6, 12},
      {"Привет", Charset::kUtf8, 6, 10, 12},
      {"a😀b", Charset::kUtf8, 3, 2, 5},
      {"║ x ║", Charset::kUtf8, 5, 4, 6},
      {"Привет", Charset::kCp866, 12, 5, 5},
      {"\x8F\xE0\xA8", Charset::kCp866, 3, 5, 3},
      {"\xCF\xF0\xE8", Charset::kKoi8r, 3, 2, 2},
      {"\xCF\xF0\xE8", Charset::kCp1251, 3, 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterCount(c.text, c.of), c.count) << c.text;
    // The cut falls between characters: two of "a😀b" take 1 + 4 = 5 bytes. Asking for more than
    // there are gives the full length, 12 bytes for 10 of 6 letters, so the result never runs past
    // the text.
    EXPECT_EQ(BytesOfCharacters(c.text, c.n, c.of), c.bytes) << c.text << " " << c.n;
  }
}

}  // namespace
}  // namespace fileroll
