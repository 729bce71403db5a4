// The one reader of every text file the program reads. A line ends at CR LF,
// CR or LF; the byte 0x1A ends the file (or, where asked, only the line it
// stands in); of a longer line only the first 255 bytes are kept and the
// rest is passed over without being held.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/status.h"
#include "base/text.h"
#include "platform/env.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FILEROLL_LINE_STOPS_SSE2 1
#endif

namespace fileroll {

inline bool IsLineStop(char c) { return c == '\r' || c == '\n' || c == kEndOfFileMark; }

// The first CR, LF or end-of-file byte in [begin, stop), or stop. Eight
// bytes are tested at a time for a control byte, as all three are and text
// seldom holds another: a word's bytes below 0x20 are flagged by one
// subtraction, and on a little-endian machine the lowest byte flagged is
// the first such byte (a false flag only ever stands above a true one). A
// control byte that is no stop (a TAB) is passed, and the search goes on
// right after it. A seen-list's lines are ten bytes long, too short for
// three library searches to pay for their setting up.
inline const char* FirstLineStop(const char* begin, const char* stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  static_assert(static_cast<unsigned char>(kEndOfFileMark) < 0x20, "the three stops are control bytes");
  const char* at = begin;
  if constexpr (std::endian::native == std::endian::little) {
    while (stop - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighBits;
      if (control == 0) {
        at += 8;
        continue;
      }
      const char* first = at + std::countr_zero(control) / 8;
      if (IsLineStop(*first)) return first;
      at = first + 1;
    }
  }
  for (; at < stop; ++at) {
    if (IsLineStop(*at)) return at;
  }
  return stop;
}

// Line stops are told 64 bytes at a time, one bit for each byte, the lowest
// for the first: a TIC's thirty lines then cost two or three such blocks
// each, not a search each.
constexpr std::size_t kStopBlock = 64;

// The stops among the kStopBlock bytes at `block`, a word at a time: a word
// without a control byte is passed with one test, as in FirstLineStop.
inline std::uint64_t PortableStopMask(const char* block) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kStopBlock; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, block + at, sizeof word);
    // Nonzero when the word holds a control byte, in either byte order.
    if (((word - kOnes * 0x20) & ~word & kHighBits) == 0) continue;
    for (std::size_t i = at; i < at + 8; ++i) mask |= std::uint64_t{IsLineStop(block[i])} << i;
  }
  return mask;
}

// The same, sixteen bytes to an instruction where the machine has them.
inline std::uint64_t StopMask(const char* block) {
#if defined(FILEROLL_LINE_STOPS_SSE2)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i end = _mm_set1_epi8(kEndOfFileMark);
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kStopBlock; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                       _mm_cmpeq_epi8(bytes, end));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << at;
  }
  return mask;
#else
  return PortableStopMask(block);
#endif
}

enum class EndMark {
  kEndsFile,  // text files of the DOS era end at the mark
  kEndsLine,  // the seen-list: names before and after a mark all count
};

class LineReader {
 public:
  // Reads `file`, which must outlive the reader.
  explicit LineReader(SequentialFile& file, EndMark mark = EndMark::kEndsFile,
                      std::size_t maxLine = kMaxText);
  // The buffer may lie within the reader.
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end, as a view that holds until the
  // next call (a line that lies within the buffer is not copied); false at
  // the end of the file or when a read failed: status() tells which.
  bool Next(std::string_view& line) {
    Place place = place_;
    const bool inBuffer = InBuffer(place, line);
    place_ = place;
    return inBuffer || NextAcross(line);
  }
  // Calls `take(line)` for every line left, as Next gives them, with the
  // place in the buffer held where the loop has it at once: a TIC's thirty
  // lines, most of them passed over at a glance, cost little more than
  // finding their ends. status() then tells whether all were read.
  template <typename Take>
  void ForEach(Take take) {
    for (;;) {
      // With no line begun, the next bytes are read here: a file's first
      // line and its end then take no detour through NextAcross.
      if (place_.pos == end_ && !Fill()) return;
      Place place = place_;
      std::string_view line;
      while (InBuffer(place, line)) take(line);
      place_ = place;
      std::string_view across;  // apart, so that `line` may stay in a register
      if (!NextAcross(across)) return;
      take(across);
    }
  }
  const Status& status() const { return status_; }

 private:
  static constexpr std::size_t kNoBlock = SIZE_MAX;
  // Where the reader is in its buffer.
  struct Place {
    std::size_t pos = 0;
    bool skipLf = false;  // a CR ended the last line: an LF after it is its end
    // The stops not yet passed of the block from maskAt on, one bit each,
    // the lowest for its first byte: none while no block is told.
    std::size_t maskAt = kNoBlock;
    std::uint64_t mask = 0;
  };

  // Most lines lie whole within the buffer, end included: such a line is
  // taken at once, here, where the caller's loop has it without a call, and
  // anything else is left to NextAcross as it was.
  bool InBuffer(Place& place, std::string_view& line) const {
    std::size_t from = place.pos;
    if (place.skipLf && from < end_ && buffer_[from] == '\n') {
      ++from;
      place.mask &= place.mask - 1;  // the LF's own stop, when its block is told
    }
    if (from >= end_) return false;
    while (place.mask == 0) {
      const std::size_t block = place.maskAt == kNoBlock ? from & ~(kStopBlock - 1) : place.maskAt + kStopBlock;
      if (block >= end_) return false;
      place.maskAt = block;
      // The bytes past end_ are no stops (the block may run into the slack).
      const std::size_t held = end_ - block;
      std::uint64_t mask = StopMask(buffer_ + block) & (held >= kStopBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << held) - 1);
      if (from > block) mask &= ~std::uint64_t{0} << (from - block);
      place.mask = mask;
    }
    const std::size_t hit = place.maskAt + static_cast<std::size_t>(std::countr_zero(place.mask));
    if (buffer_[hit] == kEndOfFileMark && mark_ == EndMark::kEndsFile) return false;
    place.mask &= place.mask - 1;
    line = std::string_view(buffer_ + from, std::min(hit - from, maxLine_));
    place.pos = hit + 1;
    place.skipLf = buffer_[hit] == '\r';
    return true;
  }
  // The buffer's bytes or the place in them changed: no block is told.
  void Untell() {
    place_.maskAt = kNoBlock;
    place_.mask = 0;
  }
  // A line that runs past the buffer's end, or the file's last.
  bool NextAcross(std::string_view& line);
  bool Fill();

  SequentialFile& file_;
  EndMark mark_;
  std::size_t maxLine_;
  std::size_t size_;  // of the buffer
  // A file that fits is read into the reader itself: a scan reads a hundred
  // thousand TICs of a kilobyte or two, each of which took an allocation.
  static constexpr std::size_t kInlineSize = 2048;
  // Each buffer is followed by room for the rest of a block that runs past
  // its end (see InBuffer), zeros while a block may read them.
  char inline_[kInlineSize + kStopBlock];
  std::unique_ptr<char[]> heap_;  // the buffer of a longer file
  char* buffer_;
  Place place_;
  std::string spill_;  // a line that runs past the buffer's end, gathered
  std::size_t end_ = 0;
  std::int64_t read_ = 0;  // bytes read from the file so far
  bool atEnd_ = false;
  Status status_;
};

// Opens the text file at `path` and calls `take(line)` for each of its
// lines. A file that is absent (Status::IsAbsent) is returned as such, for
// the caller to treat as an empty or missing file.
template <typename Take>
Status ForEachLine(Env& env, const std::string& path, Take take) {
  std::unique_ptr<SequentialFile> file;
  FILEROLL_TRY(env.OpenForReading(path, &file));
  LineReader reader(*file);
  std::string_view line;
  while (reader.Next(line)) take(line);
  return reader.status();
}

}  // namespace fileroll
