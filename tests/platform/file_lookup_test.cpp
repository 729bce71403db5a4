// The names a TIC may announce are looked up in the files folder only when
// they can name nothing but an entry of it.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_lookup.h"

namespace fileroll {
namespace {

TEST(FolderLookup, OnlyANameOfOneEntryOfTheFolderIsPlain) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"FILE.ZIP", true},          {"...", true},      {".hidden", true},
      {"a..b", true},              {"", false},        {".", false},
      {"..", false},               {"../FILE.ZIP", false}, {"sub/FILE.ZIP", false},
      {"sub\\FILE.ZIP", false},    {"/etc", false},    {std::string("FILE\0.ZIP", 9), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainName(c.name), c.plain) << c.name;
  // Eight bytes are told at a time: each separating byte at every place of
  // names of every length up to a few words.
  for (std::size_t n = 1; n <= 20; ++n) {
    for (std::size_t at = 0; at < n; ++at) {
      for (const char separator : {'/', '\\', '\0'}) {
        std::string name(n, 'a' + static_cast<char>(n % 26));
        name[at] = separator;
        EXPECT_FALSE(IsPlainName(name)) << n << " at " << at;
      }
    }
    EXPECT_TRUE(IsPlainName(std::string(n, '.') + "x")) << n;
  }
}

}  // namespace
}  // namespace fileroll
