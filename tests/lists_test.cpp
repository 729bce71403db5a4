/*
 * Adds entries and description lines through free functions and fetches them back by position,
 * where the first is 1 and the last equals the count.
 */
#include "lists/entry_list.h"

#include <gtest/gtest.h>

namespace fileroll {
namespace {

TEST(EntryList, FetchesByPosition) {
  EntryList list;
  EXPECT_EQ(FileCount(list), 0);
  AddEntry(list, FileEntry{"T1", "A.ZIP", "AREA", 1});
  // The padded name and the negative size must be fetched exactly as added.
  AddEntry(list, FileEntry{"T2", " B ", "", -5});
  AddEntry(list, FileEntry{"T3", "C.ZIP", "AREA", 3});
  EXPECT_EQ(FileCount(list), 3);
  const std::pair<std::int64_t, std::string> cases[] = {{1, "T1"}, {2, "T2"}, {3, "T3"}};
  for (const auto& [k, tic] : cases) EXPECT_EQ(FetchEntry(list, k).TicName, tic) << k;
  EXPECT_EQ(FetchEntry(list, 2).FileName, " B ");
  EXPECT_EQ(FetchEntry(list, 2).Size, -5);
}

TEST(DescList, ResetDiscardsEarlierLines) {
  DescList list;
  AddDescLine(list, DescLine{"old"});
  ResetDescList(list);
  AddDescLine(list, DescLine{"first"});
  AddDescLine(list, DescLine{""});
  EXPECT_EQ(DescCount(list), 2);
  // Position 1 holds this line only because the reset dropped the earlier one.
  EXPECT_EQ(FetchDescLine(list, 1).Text, "first");
  EXPECT_EQ(FetchDescLine(list, 2).Text, "");
}

}  // namespace
}  // namespace fileroll
