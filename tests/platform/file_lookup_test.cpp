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
}

}  // namespace
}  // namespace fileroll
