/*
 * Reads a file in blocks of 64 KiB and hands out its lines without their ends, which may be CR, LF
 * or CR LF; a byte 0x1A ends the file early. `pos_` to `end_` is the unread part of the buffer,
 * and Fill runs only when that is empty.
 */
#include "run/line_reader.h"

#include <algorithm>
#include <utility>

namespace fileroll {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfFile = 0x1A;
}  // namespace

LineReader::LineReader(InputFile file, std::size_t maxLine)
    : file_(std::move(file)), maxLine_(maxLine), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

std::optional<LineReader> LineReader::Open(const std::string& path) {
  auto file = InputFile::Open(path);
  if (!file) return std::nullopt;
  return LineReader(std::move(*file));
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  pos_ = 0;
  end_ = file_.Read(buffer_.get(), kBufferSize);
  if (end_ == 0) atEnd_ = true;
  return end_ > 0;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return any;
    if (skipLf_) {
      // The LF of a CR LF may be the first byte of the next block, so the CR only sets the flag
      // and the LF is dropped here.
      skipLf_ = false;
      if (buffer_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    const char* begin = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* hit = std::find_if(
        begin, stop, [](char c) { return c == '\r' || c == '\n' || c == kEndOfFile; });
    const std::size_t n = static_cast<std::size_t>(hit - begin);
    if (n > 0) {
      any = true;
      // With maxLine_ 5 and 3 characters held, 2 of the next 4 are kept; the rest is read past,
      // not returned as another line.
      const std::size_t room = maxLine_ - std::min(line.size(), maxLine_);
      line.append(begin, std::min(n, room));
      pos_ += n;
    }
    if (hit == stop) continue;
    if (*hit == kEndOfFile) {
      // With `end_` drawn back to `pos_`, later calls go to Fill, which `atEnd_` makes return
      // false.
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
