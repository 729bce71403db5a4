/*
 * Fills an entry list and a description-line list through free functions and reads them back by
 * position from zero, expecting every checked value unchanged.
 */
#include "lists/entry_list.h"

#include <gtest/gtest.h>

namespace fileroll {
namespace {

TEST(EntryList, GivesEachEntryAtItsPositionFromZero) {
  EntryList list;
  EXPECT_EQ(FileCount(list), 0);
  AddEntry(list, FileEntry{"T1", "A.ZIP", "AREA", 1});
  // The blanks around the name and the negative size must come back untrimmed and unclamped.
  AddEntry(list, FileEntry{"T2", " B ", "", -5});
  AddEntry(list, FileEntry{"T3", "C.ZIP", "AREA", 3});
  EXPECT_EQ(FileCount(list), 3);
  const std::pair<std::int64_t, std::string> cases[] = {{0, "T1"}, {1, "T2"}, {2, "T3"}};
  for (const auto& [k, tic] : cases) EXPECT_EQ(EntryAt(list, k).ticName, tic) << k;
  EXPECT_EQ(EntryAt(list, 1).fileName, " B ");
  EXPECT_EQ(EntryAt(list, 1).size, -5);
}

TEST(DescList, ResetDiscardsEarlierLines) {
  DescList list;
  AddDescLine(list, DescLine{"old"});
  ResetDescList(list);
  AddDescLine(list, DescLine{"first"});
  AddDescLine(list, DescLine{""});
  // Without the reset this would be 3; the empty line counts too.
  EXPECT_EQ(DescCount(list), 2);
  EXPECT_EQ(DescLineAt(list, 0).text, "first");
  EXPECT_EQ(DescLineAt(list, 1).text, "");
}

}  // namespace
}  // namespace fileroll
