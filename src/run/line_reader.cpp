#include "run/line_reader.h"

#include <utility>

namespace fileroll {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfFile = 0x1A;
}  // namespace

LineReader::LineReader(InputFile file, std::size_t maxLine)
    : file_(std::move(file)), maxLine_(maxLine), buffer_(kBufferSize) {}

std::optional<LineReader> LineReader::Open(const std::string& path) {
  auto file = InputFile::Open(path);
  if (!file) return std::nullopt;
  return LineReader(std::move(*file));
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  pos_ = 0;
  end_ = file_.Read(buffer_.data(), buffer_.size());
  if (end_ == 0) atEnd_ = true;
  return end_ > 0;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return any;
    char c = buffer_[pos_];
    if (skipLf_) {
      skipLf_ = false;
      if (c == '\n') {
        ++pos_;
        continue;
      }
    }
    if (c == kEndOfFile) {
      atEnd_ = true;
      end_ = pos_;
      return any;
    }
    ++pos_;
    if (c == '\r') {
      skipLf_ = true;
      return true;
    }
    if (c == '\n') return true;
    any = true;
    if (line.size() < maxLine_) line.push_back(c);
  }
}

}  // namespace fileroll
