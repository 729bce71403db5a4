#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "test_support.h"

namespace fileroll {
namespace {

using Lines = std::vector<std::string>;

// Read in pieces of `chunk` bytes, as a file may come.
Lines LinesOf(const std::string& bytes, EndMark mark = EndMark::kEndsFile, std::size_t chunk = SIZE_MAX) {
  testing::StringFile file(bytes, chunk);
  LineReader reader(file, mark);
  Lines lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_TRUE(reader.status().ok());
  return lines;
}

TEST(LineReader, EndsLinesAtCrLfCrOrLf) {
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
    EXPECT_EQ(LinesOf("a\r\nb\rc\nd", EndMark::kEndsFile, chunk), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(LinesOf("a\n\rb", EndMark::kEndsFile, chunk), (Lines{"a", "", "b"}));
    EXPECT_EQ(LinesOf("a\r\n\r\n", EndMark::kEndsFile, chunk), (Lines{"a", ""}));
  }
  EXPECT_EQ(LinesOf(""), Lines{});
  EXPECT_EQ(LinesOf("\r\n"), Lines{""});
}

TEST(LineReader, StopsAtEndOfFileByteOrEndsALineThereWhereAsked) {
  EXPECT_EQ(LinesOf("a\r\nb\x1A" "c\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("\x1A" "a"), Lines{});
  EXPECT_EQ(LinesOf("a\r\x1A\nb"), Lines{"a"});
  EXPECT_EQ(LinesOf("a\r\nb\x1A" "c\r\n", EndMark::kEndsLine), (Lines{"a", "b", "c"}));
  EXPECT_EQ(LinesOf("OLD1\r\n\x1A" "F1\r\n", EndMark::kEndsLine), (Lines{"OLD1", "", "F1"}));
  EXPECT_EQ(LinesOf("A\r\n\x1A\x1A", EndMark::kEndsLine), (Lines{"A", "", ""}));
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

// Lines of every length from 0 to 140 with every line end, one after the
// other, so that their ends fall at every place of the 64-byte blocks the
// reader tells its stops in, across blocks and at a block's last byte.
TEST(LineReader, FindsEveryLineEndAcrossItsBlocks) {
  const char* const ends[] = {"\r\n", "\r", "\n"};
  std::string bytes;
  Lines expected;
  for (std::size_t n = 0; n <= 140; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "ab\t\x8D\x8A\x9A\x0B"[(n + i) % 7];
    bytes += text + ends[n % 3];
    expected.push_back(text);
  }
  for (const std::size_t chunk : {std::size_t{61}, SIZE_MAX}) {
    EXPECT_EQ(LinesOf(bytes, EndMark::kEndsFile, chunk), expected) << chunk;
    testing::StringFile file(bytes, chunk);
    LineReader reader(file);
    Lines taken;
    reader.ForEach([&taken](std::string_view line) { taken.emplace_back(line); });
    EXPECT_TRUE(reader.status().ok());
    EXPECT_EQ(taken, expected) << chunk;
  }
  EXPECT_EQ(LinesOf(bytes.substr(0, 1000) + "\x1A" + bytes), LinesOf(bytes.substr(0, 1000)));
}

// The stops of a block, one bit each: the same with or without the
// machine's vector instructions, for every byte at every place.
TEST(LineReader, TellsTheStopsOfABlockByteByByte) {
  for (unsigned b = 0; b < 256; ++b) {
    for (std::size_t at = 0; at < kStopBlock; at += 7) {
      std::string block(kStopBlock, 'x');
      block[at] = static_cast<char>(b);
      block[kStopBlock - 1] = '\n';
      const std::uint64_t expected =
          (IsLineStop(static_cast<char>(b)) ? std::uint64_t{1} << at : 0) | std::uint64_t{1} << (kStopBlock - 1);
      EXPECT_EQ(StopMask(block.data()), expected) << b << " at " << at;
      EXPECT_EQ(PortableStopMask(block.data()), expected) << b << " at " << at;
    }
  }
}

TEST(LineReader, KeepsFirst255BytesOfALongLine) {
  const std::string longLine(100000, 'x');
  const Lines lines = LinesOf(longLine + "\r\nnext");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
}

// Control bytes other than the three stops are text: a word holding one is
// looked at closely, and the line goes on past it.
TEST(LineReader, OtherControlBytesEndNoLineAtAnyPlace) {
  using namespace std::string_literals;
  const std::string controls = "\t\x0B\x0C\x0E\x19\x1B\0\x1F\x01"s;
  for (std::size_t n = 1; n < 20; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += i % 3 == 0 ? controls[(n + i) % controls.size()] : 'x';
    EXPECT_EQ(LinesOf(text + "\r\n" + text), (Lines{text, text})) << n;
  }
}

TEST(LineReader, KeepsFirst255BytesOfEveryLongerLine) {
  for (const std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256}, std::size_t{1000}}) {
    const std::string line(length, 'x');
    const std::string kept(std::min<std::size_t>(length, 255), 'x');
    for (const std::size_t chunk : {std::size_t{7}, SIZE_MAX}) {
      EXPECT_EQ(LinesOf(line + "\r\n" + line + "\n", EndMark::kEndsFile, chunk), (Lines{kept, kept}))
          << length << " read " << chunk;
    }
  }
}

TEST(LineReader, CrLfSplitAcrossBufferBoundaryIsOneLineEnd) {
  const std::string first(64 * 1024 - 1, 'y');
  const Lines lines = LinesOf(first + "\r\nz");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "z");
}

// A failed read is no end of file: the lines after it are not to be had,
// and the reader says so instead of passing the rest off as missing.
TEST(LineReader, AFailedReadEndsTheLinesWithItsStatus) {
  const std::string bytes = "a\r\n" + std::string(70000, 'b') + "\r\nc\r\n";
  for (const std::size_t failAt : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
    testing::StringFile file(bytes, 65536, failAt);
    LineReader reader(file);
    Lines lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    EXPECT_FALSE(reader.status().ok()) << failAt;
    EXPECT_EQ(reader.status().message(), "memory: Input/output error");
    EXPECT_LE(lines.size(), 1u) << failAt;

    testing::StringFile again(bytes, 65536, failAt);
    LineReader each(again);
    Lines taken;
    each.ForEach([&taken](std::string_view line) { taken.emplace_back(line); });
    EXPECT_EQ(each.status().message(), "memory: Input/output error") << failAt;
    EXPECT_EQ(taken, lines) << failAt;
  }
}

}  // namespace
}  // namespace fileroll
