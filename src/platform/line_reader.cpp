#include "platform/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/format.h"

namespace fileroll {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

// The first CR, LF or end-of-file byte in [begin, stop), or stop. Eight
// bytes are tested at a time: a word holds one of the three when one of its
// bytes, xored with it, is zero, and on a little-endian machine the lowest
// byte flagged is the first such byte (a false flag only ever stands above
// a true one). A seen-list's lines are ten bytes long, too short for three
// library searches to pay for their setting up.
const char* FirstStop(const char* begin, const char* stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kCr = kOnes * '\r';
  constexpr std::uint64_t kLf = kOnes * '\n';
  constexpr std::uint64_t kMark = kOnes * static_cast<unsigned char>(kEndOfFileMark);
  static_assert(static_cast<unsigned char>(kEndOfFileMark) < 0x20, "the three stops are control bytes");
  const auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
  const char* at = begin;
  for (; stop - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    // All three are control bytes, which text seldom holds otherwise: a word
    // without a byte below 0x20 is passed at the cost of one test.
    if (((word - kOnes * 0x20) & ~word & kHighBits) == 0) continue;
    const std::uint64_t found = zeros(word ^ kCr) | zeros(word ^ kLf) | zeros(word ^ kMark);
    if (found == 0) continue;
    if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(found) / 8;
    break;
  }
  for (; at < stop; ++at) {
    if (*at == '\r' || *at == '\n' || *at == kEndOfFileMark) return at;
  }
  return stop;
}
}  // namespace

LineReader::LineReader(SequentialFile& file, EndMark mark, std::size_t maxLine)
    : file_(file),
      mark_(mark),
      maxLine_(maxLine),
      // A file shorter than the buffer gets a buffer one byte longer than it,
      // so that one short read finds its end: a TIC then costs no 64 KiB.
      size_(file.Length() > 0 ? std::min(kBufferSize, static_cast<std::size_t>(file.Length()) + 1) : kBufferSize),
      buffer_(std::make_unique_for_overwrite<char[]>(size_)) {}

// Most lines lie whole within the buffer, end included: such a line is
// taken at once, and anything else is left to Next as it was.
bool LineReader::NextInBuffer(std::string_view& line) {
  std::size_t from = pos_;
  if (skipLf_ && from < end_ && buffer_[from] == '\n') ++from;
  if (from >= end_) return false;
  const char* begin = buffer_.get() + from;
  const char* hit = FirstStop(begin, buffer_.get() + end_);
  if (hit == buffer_.get() + end_ || (*hit == kEndOfFileMark && mark_ == EndMark::kEndsFile)) return false;
  const auto n = static_cast<std::size_t>(hit - begin);
  line = std::string_view(begin, std::min(n, maxLine_));
  pos_ = from + n + 1;
  skipLf_ = *hit == '\r';
  return true;
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  pos_ = 0;
  end_ = 0;
  status_ = file_.Read(buffer_.get(), size_, &end_);
  if (!status_.ok()) {
    atEnd_ = true;
    end_ = 0;
    return false;
  }
  read_ += static_cast<std::int64_t>(end_);
  // A short read that reaches the length the file had when it was opened is
  // its end: a TIC then takes one read, not a second one that returns 0.
  if (end_ == 0 || (end_ < size_ && file_.Length() > 0 && read_ >= file_.Length())) {
    atEnd_ = true;
  }
  return end_ > 0;
}

bool LineReader::Next(std::string_view& line) {
  if (NextInBuffer(line)) return true;
  // The line's kept bytes are [start, start + kept) of the buffer until the
  // buffer runs out under it; from then on they are gathered in spill_.
  std::size_t start = pos_;
  std::size_t kept = 0;
  bool spilled = false;
  bool any = false;
  const auto view = [&] {
    return spilled ? std::string_view(spill_) : std::string_view(buffer_.get() + start, kept);
  };
  for (;;) {
    if (pos_ == end_) {
      if (!spilled) {
        spill_.assign(buffer_.get() + start, kept);
        spilled = true;
      }
      if (!Fill()) {
        line = view();
        return any && status_.ok();
      }
    }
    if (skipLf_) {
      skipLf_ = false;
      if (buffer_[pos_] == '\n') {
        start = ++pos_;
        continue;
      }
    }
    const char* begin = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* hit = FirstStop(begin, stop);
    const std::size_t n = static_cast<std::size_t>(hit - begin);
    if (n > 0) {
      any = true;
      const std::size_t held = spilled ? spill_.size() : kept;
      const std::size_t take = std::min(n, maxLine_ - std::min(held, maxLine_));
      if (spilled) {
        spill_.append(begin, take);
      } else {
        kept += take;
      }
      pos_ += n;
    }
    if (hit == stop) continue;
    line = view();
    if (*hit == kEndOfFileMark && mark_ == EndMark::kEndsFile) {
      atEnd_ = true;
      end_ = pos_;
      return any;
    }
    ++pos_;
    skipLf_ = *hit == '\r';
    return true;
  }
}

}  // namespace fileroll
