/*
 * Checks the text helpers with tables of inputs and expected results: finding words, changing
 * case, trimming, padding, and reading and grouping numbers. Texts are treated as bytes, so
 * several tables hold bytes above 0x7F to show that these are neither taken for letters nor
 * compared as negative values. In the word helpers the blank alone separates words; a tab belongs
 * to the word it touches. The helpers that work in blocks are run over a range of lengths and
 * compared with a plain loop over single bytes.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace fileroll {
namespace {

TEST(FirstWord, SkipsLeadingSpacesAndTellsWhereTheWordEnds) {
  struct Case {
    std::string text, word;
    // Offset just past the word, with the leading blanks counted: "  VIEW   2" has two blanks and
    // four letters, so 6. A text of blanks gives its full length.
    std::size_t end;
  } cases[] = {
      {"  VIEW   2", "VIEW", 6},
      {"SIZE", "SIZE", 4},
      {"", "", 0},
      {"   ", "", 3},
      {"\t2 ", "\t2", 2},
      {"KEY\tVALUE", "KEY\tVALUE", 9},
      {std::string(255, ' '), "", 255},
      {std::string(255, 'x'), std::string(255, 'x'), 255},
  };
  for (const Case& c : cases) {
    const Word w = FirstWord(c.text);
    EXPECT_EQ(w.text, c.word) << "'" << c.text << "'";
    EXPECT_EQ(w.end, c.end) << "'" << c.text << "'";
  }
}

TEST(RestAt, CountsFromZeroAndIsEmptyPastTheEnd) {
  // Offset 6 is the length of "VIEW 2" and 7 lies beyond it; both must give an empty text and not
  // an out-of-range error.
  const std::pair<std::size_t, std::string_view> cases[] = {{0, "VIEW 2"}, {4, " 2"}, {5, "2"}, {6, ""}, {7, ""}};
  for (const auto& [at, rest] : cases) EXPECT_EQ(RestAt("VIEW 2", at), rest) << at;
}

TEST(FirstWordIs, AgreesWithFirstWordUpperCased) {
  struct Case {
    // The word is compared as it stands and only the text is upper-cased, so callers pass it in
    // capitals. An empty word matches just a text without a first word.
    std::string text, word;
    bool is;
  } cases[] = {
      {"area x", "AREA", true},   {" Area", "AREA", true},     {"AREAS", "AREA", false},
      {"ARE", "AREA", false},     {"\tAREA", "AREA", false},   {"AREA\t", "AREA", false},
      {"", "", true},             {"   ", "", true},          {"x", "", false},
      {"\xE0rea", "\xE0REA", true}, {"\xE0rea", "\xC0REA", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWordIs(c.text, c.word), c.is) << "'" << c.text << "' '" << c.word << "'";
    // Holds the short cut to its definition, so that the table above cannot drift away from what
    // FirstWord and UpperCase do.
    EXPECT_EQ(FirstWordIs(c.text, c.word), UpperCase(FirstWord(c.text).text) == c.word);
  }
}

TEST(UpperCase, ChangesOnlyAsciiLetters) {
  std::string all;
  // The counter is an int because a char cannot reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string up = UpperCase(all);
  for (int b = 0; b < 256; ++b) {
    const int expected = (b >= 'a' && b <= 'z') ? b - 0x20 : b;
    // Where char is signed, bytes from 0x80 up would read as negative numbers and not equal b
    // without the cast.
    EXPECT_EQ(static_cast<unsigned char>(up[b]), expected) << b;
  }
}

// Eight bytes are taken at a time: every length, with a letter of either
// case and a byte around them at every place, over a longer text before.
TEST(UpperCase, AssignsEveryLengthIntoUsedRoom) {
  for (std::size_t n = 0; n <= 20; ++n) {
    std::string text;
    // The ten bytes hold the first and last letter of both cases and the characters next to them
    // in ASCII. Starting at n moves them along by one place with each length.
    for (std::size_t i = 0; i < n; ++i) text += "az`{AZ@[\xE1\x9A"[(n + i) % 10];
    std::string expected = text;
    for (char& c : expected) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
    // At 25 characters this is longer than the longest input, 20, so a tail left over from the old
    // value would show.
    std::string out = "an older and longer value";
    AssignUpperCase(out, text);
    EXPECT_EQ(out, expected) << n;
  }
}

// A text of blanks keeps one of them, so "   " becomes " ", while an empty text stays empty. Tabs
// are not trimmed.
TEST(TrimSpaces, TrimsBothSidesButNeverEmptiesAText) {
  const std::pair<std::string, std::string> cases[] = {
      {"  ab  ", "ab"}, {" a b ", "a b"}, {"ab", "ab"}, {"", ""},
      {"   ", " "},     {" ", " "},       {"\tx\t", "\tx\t"},
  };
  for (const auto& [in, out] : cases) {
    std::string t = in;
    TrimSpaces(t);
    EXPECT_EQ(t, out) << "'" << in << "'";
  }
}

// "Lfile\tx" has an empty value because the tab does not end the first word. The blanks around the
// value go, those inside it stay.
TEST(ValueAfterFirstWord, KeepsInnerSpacesAndCaseAndMayBeEmpty) {
  const std::pair<std::string, std::string> cases[] = {
      {"Lfile  My File.tar.gz  ", "My File.tar.gz"}, {"  LFILE x", "x"}, {"Lfile", ""},
      {"Lfile     ", ""}, {"Lfile\tx", ""}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ValueAfterFirstWord(in), out) << "'" << in << "'";
}

TEST(FitText, PadsOrCutsToExactWidth) {
  EXPECT_EQ(FitText("abc", 5, '.'), "abc..");
  EXPECT_EQ(FitText("abcdef", 4, ' '), "abcd");
  EXPECT_EQ(FitText("", 3, '='), "===");
  EXPECT_EQ(FitText("anything", 0, ' '), "");
  // Unlike FitText, RightAlign does not cut: six digits in a width of five stay six.
  EXPECT_EQ(RightAlign("12", 5), "   12");
  EXPECT_EQ(RightAlign("123456", 5), "123456");
}

TEST(ParseNumber, AcceptsDecimalAndHexWithin32Bits) {
  struct Case {
    std::string text;
    bool valid;
    // Zero wherever valid is false. Hex digits are read as a 32-bit pattern, so $FFFFFFFF is -1,
    // while $100000000 needs a 33rd bit and is refused. Leading blanks are skipped but a trailing
    // one makes the text invalid.
    std::int32_t value;
  } cases[] = {
      {"42", true, 42},
      {"+7", true, 7},
      {"-0", true, 0},
      {"007", true, 7},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},
      {"  5", true, 5},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"12 ", false, 0},
      {"5 ", false, 0},
      {"1E3", false, 0},
      {"EXT", false, 0},
      {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    const Number n = ParseNumber(c.text);
    EXPECT_EQ(n.valid, c.valid) << "'" << c.text << "'";
    EXPECT_EQ(n.value, c.value) << "'" << c.text << "'";
  }
}

TEST(GroupThousands, PutsCommasBetweenGroupsOfCharacters) {
  // Groups of three are counted from the right over characters, not digits, so a minus sign takes
  // a place: "-100" has four characters and becomes "-,100", but "-10000" becomes "-10,000".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"7", "7"},
      {"999", "999"},
      {"1000", "1,000"},
      {"100000", "100,000"},
      {"1000000", "1,000,000"},
      {"-1", "-1"},
      {"-100", "-,100"},
      {"-10000", "-10,000"},
      {"-100000", "-,100,000"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GroupThousands(in), out) << in;
  // The value is above INT32_MAX, so it would not survive a signed 32-bit parameter.
  EXPECT_EQ(Grouped(3221225472LL), "3,221,225,472");
  // A number is grouped as its decimal form is.
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{7}, std::int64_t{999}, std::int64_t{1000},
                                   std::int64_t{999999}, std::int64_t{1000000}, INT64_MAX, std::int64_t{-1000}}) {
    EXPECT_EQ(Grouped(value), GroupThousands(std::to_string(value))) << value;
  }
}

TEST(TwoDigits, PadsSingleDigitsOnly) {
  // Two is the least width, not a limit: 100 and 2024 come back whole.
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(12), "12");
  EXPECT_EQ(TwoDigits(100), "100");
  EXPECT_EQ(TwoDigits(2024), "2024");
}

TEST(ExtensionOf, TakesTextAfterLastDot) {
  // A final dot gives the same empty result as no dot, so the result does not tell "NAME." from
  // "README". A leading dot counts too: ".X" gives "X".
  const std::pair<std::string, std::string> cases[] = {
      {"FILE.ZIP", "ZIP"}, {"A.B.C", "C"}, {"README", ""}, {"NAME.", ""},
      {".X", "X"},         {"ARCHIVE.", ""}, {"A.TAR.GZ", "GZ"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExtensionOf(in), out) << in;
}

TEST(MapSoftChars, ReplacesCyrillicEnAndErOnly) {
  // Bytes 0x8D and 0xE0 become the Latin letters H and p, while their neighbours 0x8C and 0xE1
  // stay.
  std::string t = "\x8D\xE0\x8C\xE1 ok";
  MapSoftChars(t);
  EXPECT_EQ(t, "Hp\x8C\xE1 ok");
  std::string plain = "\x80\xFF plain";
  MapSoftChars(plain);
  EXPECT_EQ(plain, "\x80\xFF plain");
}

// Sixteen bytes are mapped at a time: every length up to a few such
// steps, each soft character at every place, and the bytes before `from`
// (a packed line's length may be either byte) kept.
TEST(MapSoftChars, MapsEveryLengthFromWhereItIsAsked) {
  for (std::size_t n = 0; n <= 50; ++n) {
    std::string text;
    // The literal is in two parts because "\x8Da" would be read as one longer hex escape. Starting
    // at n puts a different one of the six bytes first as the length grows.
    for (std::size_t i = 0; i < n; ++i) text += "\x8D" "a\xE0\x8C\xE1H"[(n + i) % 6];
    // Both bytes would be mapped if the call below did not start at offset 2.
    std::string expected = "\xE0\x8D";
    for (const char c : text) expected += c == '\x8D' ? 'H' : c == '\xE0' ? 'p' : c;
    std::string mapped = "\xE0\x8D" + text;
    MapSoftChars(mapped, 2);
    EXPECT_EQ(mapped, expected) << n;
  }
}

TEST(CompareBytes, ComparesUnsignedBytesShorterPrefixFirst) {
  EXPECT_LT(CompareBytes("AB", "ABC"), 0);
  // As unsigned bytes 0x5A comes before 0x80; as signed ones 0x80 would be negative and come
  // first.
  EXPECT_LT(CompareBytes("Z", "\x80"), 0);
  EXPECT_EQ(CompareBytes("A", "A"), 0);
}

}  // namespace
}  // namespace fileroll
