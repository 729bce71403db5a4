#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "test_support.h"

namespace fileroll {
namespace {

using Lines = std::vector<std::string>;

// Rewriting a file that another handle holds open is a POSIX liberty.
TEST(LineReader, ReadsWhatTheFileHoldsWhenReadNotWhenOpened) {
  testing::TempDir dir;
  testing::WriteFile(dir / "f", "a\r\n");
  auto reader = LineReader::Open(dir / "f");
  ASSERT_TRUE(reader.has_value());
  // Grown past a whole buffer after the open, so no single read takes it all.
  testing::WriteFile(dir / "f", "a\r\n" + std::string(70000, 'b') + "\r\nc\r\n");
  Lines lines;
  std::string line;
  while (reader->Next(line)) lines.push_back(line);
  EXPECT_EQ(lines, (Lines{"a", std::string(255, 'b'), "c"}));
}

}  // namespace
}  // namespace fileroll
