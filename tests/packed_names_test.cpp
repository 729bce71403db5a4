#include "platform/packed_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fileroll {
namespace {

TEST(PackedNames, SortsPositionsIntoByteWiseOrder) {
  // Names equal in their first eight bytes, names that begin others, and
  // bytes above 0x7F inside and past those eight.
  const std::vector<std::string> names = {"ABCDEFGHJ", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGI",
                                          "abc", "\xC0", "ABC", "", "ABCDEFGHI.TIC",
                                          "\x7F" "A", "ABCDEFG\xE0", "skipped"};
  PackedNames packed;
  for (const std::string& name : names) packed.Add(name);
  std::vector<std::uint32_t> positions;
  for (std::uint32_t i = 0; i + 1 < names.size(); ++i) positions.push_back(i);
  SortByteWise(packed, positions);
  const PackedNames sorted = Picked(packed, positions);
  std::vector<std::string> got;
  for (std::size_t i = 0; i < sorted.size(); ++i) got.emplace_back(sorted[i]);
  EXPECT_EQ(got, (std::vector<std::string>{"", "ABC", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHI.TIC",
                                           "ABCDEFGHJ", "ABCDEFGI", "ABCDEFG\xE0", "abc", "\x7F" "A",
                                           "\xC0"}));
}

}  // namespace
}  // namespace fileroll
