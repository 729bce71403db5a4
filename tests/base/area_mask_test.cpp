/*
 * Fixes the rules of area masks from a single glob up to a whole selection: matching, parsing a
 * settings value, choosing areas, and finding an include that can never take anything. Most tests
 * walk a table and stream the input into the failure message. The selection and dead-mask tests
 * build their input with ParseAreaMasks, so when several fail at once, look at the parser's test
 * first.
 */
#include "base/area_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace fileroll {
namespace {

// The mask must cover the whole area, so NODELIST does not match NODELISTS. A star may take
// nothing: "R50.*" matches "R50." but not "R50", which lacks the dot. In "A*B*C" the stars take XX
// and YY of AXXBYYC. Case counts here, because ParseAreaMasks has already raised the mask to
// capitals.
TEST(MaskMatches, StarTakesAnyRunAndQuestionMarkOneByte) {
  struct Case {
    std::string pattern, area;
    bool matches;
  } cases[] = {
      {"R50.*", "R50.FILES", true},      {"R50.*", "R50.", true},         {"R50.*", "R50", false},
      {"*", "", true},                   {"*", "ANY.AREA", true},         {"", "", true},
      {"", "A", false},                  {"NODELIST", "NODELIST", true},  {"NODELIST", "NODELISTS", false},
      {"NODE?IST", "NODEDIST", true},    {"NODE?IST", "NODEIST", false},  {"?", "", false},
      {"*.ADULT", "R50.ADULT", true},    {"*.ADULT", "R50.ADULTS", false}, {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXCYYB", false},       {"*A*", "BAB", true},            {"**", "X", true},
      {"A*?", "A", false},               {"A*?", "AB", true},             {"r50.*", "R50.FILES", false},
      {"*\xA0", "R50.\xA0", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.pattern, c.area), c.matches) << c.pattern << " " << c.area;
}

// A glob that backtracked by recursion would take exponential time here.
TEST(MaskMatches, ManyStarsOverALongMismatchStayQuick) {
  // No time limit is set: a matcher that is too slow shows as a test that hangs, not as a failed
  // expectation.
  const std::string pattern = std::string(40, '*') + "B";
  EXPECT_FALSE(MaskMatches(pattern, std::string(80, 'A')));
  // The stars must take 79 bytes together and leave the last one for the B.
  EXPECT_TRUE(MaskMatches(pattern, std::string(79, 'A') + "B"));
}

// Only spaces part the words, so a tab stays inside its mask. One leading ! is taken off and sets
// the flag: "!!" therefore excludes an area named "!", while a lone "!" leaves no text and is
// dropped.
TEST(ParseAreaMasks, BlankSeparatedWordsUpperCasedWithExclusions) {
  struct Case {
    std::string value;
    // In the order of the words; the second value is true for an exclusion.
    std::vector<AreaMask> masks;
  } cases[] = {
      {"r50.* !R50.adult", {{"R50.*", false}, {"R50.ADULT", true}}},
      {"   NODELIST    nodediff  ", {{"NODELIST", false}, {"NODEDIFF", false}}},
      {"", {}},
      {"! !! *", {{"!", true}, {"*", false}}},  // a bare ! is no mask
      {"\xE0\xA0.files", {{"\xE0\xA0.FILES", false}}},  // only a-z change case
      {"a\tb", {{"A\tB", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAreaMasks(c.value), c.masks) << c.value;
}

TEST(AreaSelection, TakesWhatAnIncludeMatchesAndNoExclusionDoes) {
  const AreaSelection selection{ParseAreaMasks("!R50.ADULT R50.* NODELIST")};
  EXPECT_TRUE(selection.Takes("R50.FILES"));
  EXPECT_TRUE(selection.Takes("NODELIST"));
  EXPECT_FALSE(selection.Takes("R50.ADULT"));  // the exclusion stands before the include: the order does not count
  EXPECT_FALSE(selection.Takes("R51.FILES"));
  EXPECT_FALSE(AreaSelection{ParseAreaMasks("!R50.*")}.Takes("R51.FILES"));  // exclusions alone take nothing
  // An empty selection takes nothing, rather than everything.
  EXPECT_FALSE(AreaSelection{}.Takes("R50.FILES"));
}

// An include is dead when an exclusion matches every area the include could match. "R50.?" falls
// to "R50.*", since one byte is also any run; the reverse leaves R50.AB alive.
TEST(FindDeadMask, FindsAnIncludeThatAnExclusionTakesWhole) {
  // Dead by length alone, with no exclusion in the list. 80 letters and a star make a pattern just
  // as long, but the star may take nothing, so an 80-byte tag still matches.
  const std::string longMask(81, 'A');
  struct Case {
    std::string masks;
    std::optional<std::string> mask, exclusion;  // none: no dead mask
  } cases[] = {
      {"R50.ADULT !R50.*", "R50.ADULT", "R50.*"},
      {"R50.* !R50.ADULT", std::nullopt, std::nullopt},
      {"R50.* !*", "R50.*", "*"},
      {"R50.* !R50.*", "R50.*", "R50.*"},
      {"R50.? !R50.*", "R50.?", "R50.*"},
      {"R50.? !R50.?", "R50.?", "R50.?"},
      {"R50.* !R50.?", std::nullopt, std::nullopt},   // R50.AB stays
      {"R50.A !R50.?", "R50.A", "R50.?"},
      {"R50.? !R50.A", std::nullopt, std::nullopt},
      {"A*B !A*", "A*B", "A*"},
      {"A*B !*B", "A*B", "*B"},
      {"A*B !A?*B", std::nullopt, std::nullopt},      // AB stays
      {"A?*B !A?*", "A?*B", "A?*"},
      {"NODELIST R50.ADULT !R50.*", "R50.ADULT", "R50.*"},  // the first dead one, whatever else lives
      {"NODELIST !R50.*", std::nullopt, std::nullopt},
      {longMask, longMask, ""},                        // longer than any area tag
      {std::string(80, 'A') + "*", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The selection is a temporary, gone after this statement, so the result read below must not
    // point into it.
    const std::optional<DeadMask> dead = FindDeadMask(AreaSelection{ParseAreaMasks(c.masks)});
    // ASSERT leaves the test on a mismatch; going on could read *c.mask while it is empty.
    ASSERT_EQ(dead.has_value(), c.mask.has_value()) << c.masks;
    if (dead) {
      EXPECT_EQ(dead->mask, *c.mask) << c.masks;
      EXPECT_EQ(dead->exclusion, *c.exclusion) << c.masks;
    }
  }
}

}  // namespace
}  // namespace fileroll
