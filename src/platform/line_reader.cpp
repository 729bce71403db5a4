#include "platform/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/format.h"

namespace fileroll {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

LineReader::LineReader(SequentialFile& file, EndMark mark, std::size_t maxLine)
    : file_(file),
      mark_(mark),
      maxLine_(maxLine),
      // A file shorter than the buffer gets a buffer one byte longer than it,
      // so that one short read finds its end: a TIC then costs no 64 KiB.
      size_(file.Length() > 0 ? std::min(kBufferSize, static_cast<std::size_t>(file.Length()) + 1) : kBufferSize),
      heap_(size_ > kInlineSize ? std::make_unique_for_overwrite<char[]>(size_ + kStopBlock) : nullptr),
      buffer_(heap_ != nullptr ? heap_.get() : inline_) {}

bool LineReader::Fill() {
  if (atEnd_) return false;
  place_.pos = 0;
  end_ = 0;
  Untell();
  status_ = file_.Read(buffer_, size_, &end_);
  if (!status_.ok()) {
    atEnd_ = true;
    end_ = 0;
    return false;
  }
  // A block that runs past the bytes read reads these, not bytes never set.
  std::memset(buffer_ + end_, 0, kStopBlock);
  read_ += static_cast<std::int64_t>(end_);
  // A short read that reaches the length the file had when it was opened is
  // its end: a TIC then takes one read, not a second one that returns 0.
  if (end_ == 0 || (end_ < size_ && file_.Length() > 0 && read_ >= file_.Length())) {
    atEnd_ = true;
  }
  return end_ > 0;
}

bool LineReader::NextAcross(std::string_view& line) {
  // It moves on from where InBuffer stopped, by other means.
  Untell();
  // The line's kept bytes are [start, start + kept) of the buffer until the
  // buffer runs out under it; from then on they are gathered in spill_.
  std::size_t start = place_.pos;
  std::size_t kept = 0;
  bool spilled = false;
  bool any = false;
  const auto view = [&] {
    return spilled ? std::string_view(spill_) : std::string_view(buffer_ + start, kept);
  };
  for (;;) {
    if (place_.pos == end_) {
      if (!spilled) {
        spill_.assign(buffer_ + start, kept);
        spilled = true;
      }
      if (!Fill()) {
        line = view();
        return any && status_.ok();
      }
    }
    if (place_.skipLf) {
      place_.skipLf = false;
      if (buffer_[place_.pos] == '\n') {
        start = ++place_.pos;
        continue;
      }
    }
    const char* begin = buffer_ + place_.pos;
    const char* stop = buffer_ + end_;
    const char* hit = FirstLineStop(begin, stop);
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
      place_.pos += n;
    }
    if (hit == stop) continue;
    line = view();
    if (*hit == kEndOfFileMark && mark_ == EndMark::kEndsFile) {
      atEnd_ = true;
      end_ = place_.pos;
      Untell();
      return any;
    }
    ++place_.pos;
    place_.skipLf = *hit == '\r';
    return true;
  }
}

}  // namespace fileroll
