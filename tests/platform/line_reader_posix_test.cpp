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
  std::unique_ptr<SequentialFile> file;
  ASSERT_TRUE(SystemEnv().OpenForReading(dir / "f", &file).ok());
  // Grown past a whole buffer after the open, so no single read takes it all.
  testing::WriteFile(dir / "f", "a\r\n" + std::string(70000, 'b') + "\r\nc\r\n");
  LineReader reader(*file);
  Lines lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (Lines{"a", std::string(255, 'b'), "c"}));
}

}  // namespace
}  // namespace fileroll
