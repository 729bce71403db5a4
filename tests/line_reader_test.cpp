/*
 * Writes chosen bytes to a real file, reads them back through LineReader and compares the lines,
 * to pin down where a line ends, where reading stops and how much of a long line is kept. LinesOf
 * does the write and the read, so a case is just bytes in and lines out. The last test leaves it
 * aside and checks opening and measuring files.
 */
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fileroll {
namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
  testing::TempDir dir;
  testing::WriteFile(dir / "f", bytes);
  auto reader = LineReader::Open(dir / "f");
  EXPECT_TRUE(reader.has_value());
  std::vector<std::string> lines;
  std::string line;
  while (reader->Next(line)) lines.push_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, EndsLinesAtCrLfCrOrLf) {
  EXPECT_EQ(LinesOf("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
  // CR LF is one end only in that order: here LF ends "a" and the CR ends an empty line.
  EXPECT_EQ(LinesOf("a\n\rb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(LinesOf("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(LinesOf(""), Lines{});
  EXPECT_EQ(LinesOf("\r\n"), Lines{""});
}

TEST(LineReader, StopsAtEndOfFileByte) {
  EXPECT_EQ(LinesOf("a\r\nb\x1A" "c\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("\x1A" "a"), Lines{});
  // The CR has already ended "a", so the mark stands at a line's start and adds no empty line.
  EXPECT_EQ(LinesOf("a\r\x1A\nb"), Lines{"a"});
}

TEST(LineReader, FindsALineEndAtEveryPlaceOfALine) {
  for (std::size_t n = 0; n < 20; ++n) {
    // Bytes that differ from a line end only in the high bit end no line.
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "x\x8D\x8A\x9A"[i % 4];
    for (const char* end : {"\r\n", "\r", "\n"}) EXPECT_EQ(LinesOf(text + end + "y"), (Lines{text, "y"})) << n;
    EXPECT_EQ(LinesOf(text + "\x1A" "y"), n == 0 ? Lines{} : Lines{text}) << n;
  }
}

TEST(LineReader, KeepsFirst255BytesOfALongLine) {
  const std::string longLine(100000, 'x');
  const Lines lines = LinesOf(longLine + "\r\nnext");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
}

TEST(LineReader, CrLfSplitAcrossBufferBoundaryIsOneLineEnd) {
  // The CR is byte 65535, the last of the first 64 KiB, and the LF opens the next; counted apart,
  // they would give a third, empty line.
  const std::string first(64 * 1024 - 1, 'y');
  const Lines lines = LinesOf(first + "\r\nz");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "z");
}

TEST(InputFile, FoldersAndMissingFilesDoNotOpen) {
  testing::TempDir dir;
  testing::MakeDir(dir / "sub");
  EXPECT_FALSE(InputFile::Open(dir / "sub").has_value());
  EXPECT_FALSE(InputFile::Open(dir / "missing").has_value());
  testing::WriteFile(dir / "real", "12345");
  EXPECT_EQ(FileLength(dir / "real"), 5);
}

}  // namespace
}  // namespace fileroll
