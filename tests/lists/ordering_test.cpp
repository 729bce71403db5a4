/*
 * Checks the in-place ordering of an entry list: by area first, then within an area by file name,
 * or by extension and then name. Small tables spell out the expected orders, while random lists
 * are also ordered by the quadratic exchange passes of literal_ordering.h and must agree with
 * them. The ordering is not stable: entries with equal keys end up where those exchanges leave
 * them, so the order in which a test adds its entries is part of its input.
 */
#include "lists/ordering.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "literal_ordering.h"

namespace fileroll {
namespace {

struct Admitted {
  // The area stands before the file here, while FileEntry takes the file name before the area;
  // ListOf swaps them.
  std::string tic, area, file;
};

// Position k of the result holds admitted[k], and the sizes simply count up from 1.
EntryList ListOf(const std::vector<Admitted>& admitted) {
  EntryList list;
  std::int64_t size = 0;
  for (const Admitted& a : admitted) AddEntry(list, FileEntry{a.tic, a.file, a.area, ++size});
  return list;
}

// Tic names are unique within each list here, so equal sequences mean the same entry at each
// position, ties included.
std::vector<std::string> TicsOf(const EntryList& list) {
  std::vector<std::string> tics;
  for (std::int64_t k = 0; k < FileCount(list); ++k) tics.push_back(EntryAt(list, k).ticName);
  return tics;
}

std::vector<std::string> NamesOf(const EntryList& list) {
  std::vector<std::string> names;
  for (std::int64_t k = 0; k < FileCount(list); ++k) names.push_back(EntryAt(list, k).fileName);
  return names;
}

using Tics = std::vector<std::string>;

TEST(Ordering, EqualKeysComeOutAsTheExchangesLeaveThem) {
  struct Case {
    const char* what;
    std::vector<Admitted> admitted;
    Tics expected;
  };
  // In the first case the area pass exchanges T1 with T2, giving T2 T1 T3 T4, then T1 with T4,
  // giving T2 T4 T3 T1. A stable sort would leave T1 before T3.
  const Case cases[] = {
      {"worked example of ties",
       {{"T1", "B", "X.ZIP"}, {"T2", "A", "Y.ZIP"}, {"T3", "B", "X.ZIP"}, {"T4", "A", "Y.ZIP"}},
       {"T2", "T4", "T3", "T1"}},
      {"areas B A B B A with equal names",
       {{"T1", "B", "F"}, {"T2", "A", "F"}, {"T3", "B", "F"}, {"T4", "B", "F"}, {"T5", "A", "F"}},
       {"T2", "T5", "T3", "T4", "T1"}},
  };
  for (const Case& c : cases) {
    // Names are equal within each area, so the later passes exchange nothing and one expected
    // order serves both modes.
    for (bool byName : {true, false}) {
      EntryList list = ListOf(c.admitted);
      OrderEntries(list, byName);
      EXPECT_EQ(TicsOf(list), c.expected) << c.what << (byName ? " by name" : " by extension");
    }
  }
}

TEST(Ordering, ByNameOrByExtensionWithinAnArea) {
  const std::vector<Admitted> admitted = {{"1", "A", "B.ZIP"},
                                          {"2", "A", "A.RAR"},
                                          {"3", "A", "README"},
                                          {"4", "A", "A.ZIP"},
                                          {"5", "A", "B.RAR"}};
  EntryList byName = ListOf(admitted);
  OrderEntries(byName, true);
  EXPECT_EQ(NamesOf(byName), (Tics{"A.RAR", "A.ZIP", "B.RAR", "B.ZIP", "README"}));
  EntryList byExtension = ListOf(admitted);
  OrderEntries(byExtension, false);
  // README has no extension, and the empty text sorts before RAR and ZIP; names decide inside each
  // extension.
  EXPECT_EQ(NamesOf(byExtension), (Tics{"README", "A.RAR", "B.RAR", "A.ZIP", "B.ZIP"}));
}

TEST(Ordering, TextsCompareByUnsignedBytesShorterFirst) {
  struct Case {
    const char* what;
    bool byName;
    std::vector<Admitted> admitted;
    Tics expected;  // file names in order
  };
  // As a signed char 0x8F would be negative and sort before ASCII; as unsigned 143 it follows ~,
  // which is 126. FOO and FOO. both have an empty extension, so their names decide and the shorter
  // comes first.
  const Case cases[] = {
      {"one entry", true, {{"1", "A", "X"}}, {"X"}},
      {"area AB before ABC", true, {{"1", "ABC", "X"}, {"2", "AB", "Y"}}, {"Y", "X"}},
      {"area with high bytes after ASCII", true,
       {{"1", "\x8F\xA8", "X"}, {"2", "ZZZ", "Y"}, {"3", "~", "Z"}}, {"Y", "Z", "X"}},
      {"areas stay blocks whatever the names", true,
       {{"1", "B", "A"}, {"2", "A", "Z"}, {"3", "B", "B"}, {"4", "A", "Y"}}, {"Y", "Z", "A", "B"}},
      {"no extension and a final dot first, by name", false,
       {{"1", "A", "FOO.ZIP"}, {"2", "A", "FOO."}, {"3", "A", "FOO"}, {"4", "A", "BAR.A"}},
       {"FOO", "FOO.", "BAR.A", "FOO.ZIP"}},
      {"the last dot gives the extension", false,
       {{"1", "A", "X.GZ.ZIP"}, {"2", "A", "Y.ZIP.GZ"}}, {"Y.ZIP.GZ", "X.GZ.ZIP"}},
      {"case is not folded", true, {{"1", "A", "a"}, {"2", "A", "B"}}, {"B", "a"}},
  };
  for (const Case& c : cases) {
    EntryList list = ListOf(c.admitted);
    OrderEntries(list, c.byName);
    EXPECT_EQ(NamesOf(list), c.expected) << c.what;
  }
}

TEST(Ordering, IgnoringCaseComparesTheNamesUpperCased) {
  const std::vector<Admitted> admitted = {
      {"1", "A", "b.zip"}, {"2", "A", "A.ZIP"}, {"3", "A", "c.RAR"}, {"4", "A", "README"}, {"5", "A", "B.rar"}};
  EntryList byName = ListOf(admitted);
  OrderEntriesIgnoringCase(byName, true);
  // Only the comparison folds case: names come back spelled as added, and B.rar precedes b.zip
  // because B.RAR is less than B.ZIP.
  EXPECT_EQ(NamesOf(byName), (Tics{"A.ZIP", "B.rar", "b.zip", "c.RAR", "README"}));
  EntryList byExtension = ListOf(admitted);
  OrderEntriesIgnoringCase(byExtension, false);
  EXPECT_EQ(NamesOf(byExtension), (Tics{"README", "B.rar", "c.RAR", "A.ZIP", "b.zip"}));

  // Ties among names equal ignoring case fall as they do among the same
  // names in upper case.
  std::mt19937 random(20261223);
  // The six names fold to three and there are two areas, so twelve entries share at most six keys
  // and ties are certain.
  const std::vector<std::string> names = {"a.zip", "A.ZIP", "A.zip", "b", "B", "\xA0.Rar"};
  for (int round = 0; round < 200; ++round) {
    EntryList mixed, upper;
    for (int i = 0; i < 12; ++i) {
      const std::string& name = names[random() % names.size()];
      const std::string area = random() % 2 ? "A" : "B";
      AddEntry(mixed, FileEntry{std::to_string(i), name, area, i});
      AddEntry(upper, FileEntry{std::to_string(i), UpperCase(name), area, i});
    }
    for (bool byName : {true, false}) {
      EntryList folded = mixed, plain = upper;
      OrderEntriesIgnoringCase(folded, byName);
      OrderEntries(plain, byName);
      ASSERT_EQ(TicsOf(folded), TicsOf(plain)) << "round " << round << (byName ? " name" : " ext");
    }
  }
}

TEST(Ordering, EveryFieldTravelsWithItsEntry) {
  EntryList list;
  AddEntry(list, FileEntry{"T1", "B.ZIP", "AREA", -5});
  AddEntry(list, FileEntry{"T2", "A.ZIP", "AREA", 7});
  OrderEntries(list, true);
  EXPECT_EQ(EntryAt(list, 0).ticName, "T2");
  EXPECT_EQ(EntryAt(list, 0).size, 7);
  EXPECT_EQ(EntryAt(list, 1).ticName, "T1");
  EXPECT_EQ(EntryAt(list, 1).size, -5);
}

TEST(Ordering, EqualsTheLiteralPassesOnRandomListsWithManyTies) {
  std::mt19937 random(20240601);
  const std::vector<std::string> areas = {"A", "AB", "B", "\x8F"};
  const std::vector<std::string> stems = {"X", "Y", "XY", ""};
  // Stems hold no dot and each non-empty tail begins with one, so 4 times 6 gives 24 distinct
  // names; a longer list in one area must contain ties.
  const std::vector<std::string> tails = {"", ".", ".ZIP", ".RAR", ".A.ZIP", ".Z"};
  for (int round = 0; round < 3000; ++round) {
    // Lists have 1 to 12 entries in the first 2000 rounds and 1 to 60 after that; the reference's
    // cost grows with the square of the length.
    const int n = 1 + static_cast<int>(random() % (round < 2000 ? 12 : 60));
    const std::size_t areaCount = 1 + random() % areas.size();
    EntryList list;
    for (int i = 0; i < n; ++i) {
      FileEntry entry;
      entry.ticName = std::to_string(i);
      entry.fileName = stems[random() % stems.size()];
      entry.fileName.append(tails[random() % tails.size()]);
      entry.area = areas[random() % areaCount];
      AddEntry(list, entry);
    }
    std::set<std::string> distinct;
    for (const FileEntry& entry : list.records()) distinct.insert(entry.area);
    for (bool byName : {true, false}) {
      EntryList fast = list;
      EntryList literal = list;
      // The return value is the number of distinct areas in the list.
      EXPECT_EQ(OrderEntries(fast, byName), distinct.size()) << "round " << round << ": areas";
      literal::OrderEntries(literal, byName);
      ASSERT_EQ(TicsOf(fast), TicsOf(literal)) << "round " << round << (byName ? " name" : " ext");
      // The order is kept beside the entries: a list ordered again is
      // ordered from the positions it has now.
      OrderEntries(fast, !byName);
      literal::OrderEntries(literal, !byName);
      ASSERT_EQ(TicsOf(fast), TicsOf(literal)) << "round " << round << (byName ? " name" : " ext") << " again";
    }
  }
}

// Enough entries that the later passes share their runs out in pieces, and
// a name ranked beside the area pass; the order is one thread's.
TEST(Ordering, SeveralThreadsOrderAsOneDoes) {
  std::mt19937 random(20240602);
  EntryList list;
  for (int i = 0; i < 60000; ++i) {
    FileEntry entry;
    entry.ticName = std::to_string(i);
    // The first half falls into 3 areas of about 10000 entries each, the second into 900 of about
    // 33, so long and short runs both occur. With 4000 possible names, the long runs hold ties.
    entry.area = std::to_string(random() % (i < 30000 ? 3 : 900));
    entry.fileName = std::to_string(random() % 2000) + (random() % 3 == 0 ? ".ZIP" : ".A.RAR");
    AddEntry(list, entry);
  }
  for (bool byName : {true, false}) {
    EntryList one = list;
    EntryList several = list;
    OrderEntries(one, byName, 1);
    OrderEntries(several, byName, 4);
    EXPECT_EQ(TicsOf(several), TicsOf(one)) << (byName ? "by name" : "by extension");
  }
}

}  // namespace
}  // namespace fileroll
