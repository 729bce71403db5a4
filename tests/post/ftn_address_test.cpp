/*
 * Checks that address texts of the form zone:net/node, with an optional .point, parse into four
 * numbers and format back, and that malformed texts give no value.
 */
#include "post/ftn_address.h"

#include <gtest/gtest.h>

namespace fileroll {
namespace {

TEST(FtnAddress, ParsesNodesAndPointsAndFormatsThemBack) {
  struct Case {
    const char* text;
    FtnAddress address;
    const char* formatted;
  } cases[] = {
      {"2:5020/1234", {2, 5020, 1234, 0}, "2:5020/1234"},
      {"2:5020/1234.5", {2, 5020, 1234, 5}, "2:5020/1234.5"},
      {"2:5020/1234.1", {2, 5020, 1234, 1}, "2:5020/1234.1"},
      {"2:5020/1234.0", {2, 5020, 1234, 0}, "2:5020/1234"},
      {"1:0/0", {1, 0, 0, 0}, "1:0/0"},
      {"65535:65535/65535.65535", {65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
      {"02:05020/01234", {2, 5020, 1234, 0}, "2:5020/1234"},
  };
  for (const Case& c : cases) {
    const auto address = ParseFtnAddress(c.text);
    ASSERT_TRUE(address.has_value()) << c.text;
    EXPECT_EQ(address->zone, c.address.zone) << c.text;
    EXPECT_EQ(address->net, c.address.net) << c.text;
    EXPECT_EQ(address->node, c.address.node) << c.text;
    EXPECT_EQ(address->point, c.address.point) << c.text;
    // The formatted text is the normal form, not the input: a point of 0 is left out and leading
    // zeros go, so "02:05020/01234" comes back as "2:5020/1234".
    EXPECT_EQ(FormatFtnAddress(*address), c.formatted);
  }
  EXPECT_EQ(FormatNetNode({2, 5020, 1234, 5}), "5020/1234");
}

TEST(FtnAddress, RefusesAnythingElse) {
  // Among these are a zone of 0, a net of 65536, one above the largest accepted, and signs, blanks
  // or a domain around otherwise good numbers.
  for (const char* text :
       {"", "2:5020", "2:5020/", "5020/1234", "0:5020/1234", "2:5020/1234.", "2:5020/1234.5.6",
        "2:65536/1", "2:1/99999999999", "2:5020/1234@fidonet", " 2:5020/1234", "2:5020/1234 ",
        "2:-1/1", "2:+1/1", "2.1:5020/1234", "2:5020.1/1234", "a:b/c"}) {
    EXPECT_FALSE(ParseFtnAddress(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace fileroll
