/*
 * Checks how a description is broken into pieces and how many of them reach the report. The first
 * tests call SplitDescription directly: it takes the text in descRemainder, puts the next piece in
 * descPiece and leaves the rest in descRemainder for the following call. The later tests render
 * whole reports and cut the pieces back out of the lines, so they also cover the continuation
 * limit, CUTDESC and the view's own width.
 */
#include <gtest/gtest.h>

#include "report/wrapping.h"
#include "base/text.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

// Text that fits the width stays whole. Longer text breaks at the last space among its first width
// characters, and the spaces around the break are dropped: "abc  def   ghi" at 9 breaks at the
// ninth character and leaves "ghi". With no space in reach the piece is width - 1 characters, so
// 51 letters at 50 give 49 and 2. A tab does not count as a space, and a leading space as the only
// one gives an empty piece.
TEST(SplitDescription, BreaksAtTheLastSpaceWithinTheWidth) {
  const std::string word50(50, 'w');
  struct Case {
    std::string text;
    std::uint8_t width;
    std::string head, rest;
  } cases[] = {
      {std::string(50, 'a'), 50, std::string(50, 'a'), ""},
      {std::string(51, 'a'), 50, std::string(49, 'a'), "aa"},
      {word50 + " abc", 50, std::string(49, 'w'), "w abc"},
      {"one two three", 8, "one two", "three"},
      // A space just past the width is not seen.
      {"abc " + std::string(46, 'd') + " e", 50, "abc", std::string(46, 'd') + " e"},
      {"abc  def   ghi", 9, "abc  def", "ghi"},
      {" " + std::string(60, 'x'), 50, "", std::string(60, 'x')},
      {"tab\tdoes\tnot\tbreak\tat\tall\tin\tthis\ttext", 20, "tab\tdoes\tnot\tbreak\t", "at\tall\tin\tthis\ttext"},
      {"", 50, "", ""},
  };
  for (const Case& c : cases) {
    PassState state;
    state.descRemainder = c.text;
    SplitDescription(state, c.width);
    EXPECT_EQ(state.descPiece, c.head) << c.text;
    EXPECT_EQ(state.descRemainder, c.rest) << c.text;
  }
}

// A line from a UTF-8 TIC counts code points: Cyrillic letters take two
// bytes each, and no cut splits one.
TEST(SplitDescription, Utf8CountsCharacters) {
  const auto letters = [](std::size_t n) { return testing::Repeat("ж", n); };
  struct Case {
    std::string text;
    std::string head, rest;
  } cases[] = {
      {letters(50), letters(50), ""},
      {letters(51), letters(49), letters(2)},
      {letters(30) + " " + letters(30), letters(30), letters(30)},
      // The space is the 50th character, but far past the 50th byte.
      {letters(49) + " " + letters(5), letters(49), letters(5)},
      {"a—b " + letters(45) + " c", "a—b " + letters(45), "c"},
  };
  for (const Case& c : cases) {
    PassState state;
    // The charset has to be set before the split, since it decides what counts as one character.
    // Fifty Cyrillic letters are 100 bytes yet still fit a width of 50.
    state.descOf = Charset::kUtf8;
    state.descRemainder = c.text;
    SplitDescription(state, 50);
    EXPECT_EQ(state.descPiece, c.head) << c.text;
    EXPECT_EQ(state.descRemainder, c.rest) << c.text;
  }
}

// The description pieces of the one entry of a view 3 report without area
// descriptions or statistics: its file line and continuation lines.
std::vector<std::string> Pieces(const std::string& report) {
  const auto lines = testing::ReportLines(report);
  std::vector<std::string> pieces;
  // Three lines of the area box come before the file line and two border lines end the report. The
  // 27 bytes skipped are the table columns; that holds only while the size fits its column, and
  // substr throws on a line shorter than that.
  for (std::size_t i = 3; i + 2 < lines.size(); ++i) pieces.push_back(lines[i].substr(27));
  return pieces;
}

// A limit of 0 means no limit. The first turn always belongs to the rest of the first line, even
// if nothing is left of it, so {"one", "two"} with limit 1 shows only "one", while a wrapped first
// line uses that turn for its second piece. An empty description line prints nothing but costs a
// turn too: with limit 3 the turns go to the rest of "one", to "" and to "two". A line of one
// space is printed.
TEST(WriteContinuations, ContinuationLimitCountsEveryTurn) {
  const std::string wraps3 = std::string(40, 'a') + " " + std::string(40, 'b') + " " +
                             std::string(40, 'c');
  struct Case {
    std::uint16_t csize;
    bool cut;
    std::vector<std::string> description;
    std::vector<std::string> shown;
  } cases[] = {
      {0, false, {"one", "two", "three"}, {"one", "two", "three"}},
      {1, false, {"one", "two"}, {"one"}},
      {1, false, {wraps3}, {std::string(40, 'a'), std::string(40, 'b')}},
      {2, false, {"one", "two"}, {"one", "two"}},
      {2, false, {"one", "two", "three"}, {"one", "two"}},
      {3, false, {"one", "", "two", "three"}, {"one", "two"}},
      {0, false, {"one", " ", "two"}, {"one", " ", "two"}},
      {0, true, {wraps3, "two", "three"}, {wraps3}},
      {5, true, {"one", "two"}, {"one"}},
  };
  for (const Case& c : cases) {
    testing::ReportFixture node;
    node.ctx.settings.view = 3;
    node.ctx.settings.showAreaDesc = false;
    node.ctx.settings.showAreaStats = false;
    node.ctx.settings.continuationLimit = c.csize;
    node.ctx.settings.cutDesc = c.cut;
    node.Add("A", "F.ZIP", 1, c.description);
    EXPECT_EQ(Pieces(node.Render()), c.shown) << "CSIZE " << c.csize << " first " << c.description[0];
  }
}

// View 1 splits the first line at 50 and cuts a long word after 49.
TEST(WriteContinuations, View1Width) {
  const std::string word50(50, 'w');
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {std::string(50, 'a'), {std::string(50, 'a')}},
      {std::string(51, 'a'), {std::string(49, 'a'), "aa"}},
      {word50 + " abc", {std::string(49, 'w'), "w abc"}},
      {"Description Not Available", {"Description Not Available"}},
  };
  for (const Case& c : cases) {
    testing::ReportFixture node;
    node.ctx.settings.showAreaStats = false;
    node.ctx.settings.showAreaDesc = false;
    node.Add("A", "F.ZIP", 1, {c.text});
    const auto lines = testing::ReportLines(node.Render());
    std::vector<std::string> pieces;
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
      std::string piece = lines[i].substr(27, 50);
      // Trimming takes off the blanks that fill the 50-column field, so that only the text of the
      // piece is compared.
      TrimSpaces(piece);
      pieces.push_back(piece);
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

}  // namespace
}  // namespace fileroll
