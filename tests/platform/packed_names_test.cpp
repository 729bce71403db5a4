#include "platform/packed_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"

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

// The sort compares the first eight bytes as one number: each of them must
// count, as an unsigned byte, and a shorter name must come first.
TEST(PackedNames, SortsNamesThatDifferAtAnyOneByte) {
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 17; ++length) {
    const std::string base = std::string("FILE0001.TIC.ZIP.").substr(0, length);
    for (std::size_t at = 0; at < length; ++at) {
      names.push_back(base.substr(0, at));
      for (const char byte : {'\0', '0', '\x7F', '\x80', '\xFF'}) {
        std::string name = base;
        name[at] = byte;
        names.push_back(name);
      }
    }
  }
  std::mt19937 random(20261229);
  std::shuffle(names.begin(), names.end(), random);
  PackedNames packed;
  for (const std::string& name : names) packed.Add(name);
  std::vector<std::uint32_t> positions(names.size());
  std::iota(positions.begin(), positions.end(), 0u);
  SortByteWise(packed, positions);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
  for (std::size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(packed[positions[i]], sorted[i]) << i;
}

}  // namespace
}  // namespace fileroll
