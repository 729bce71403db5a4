// The one reader of every text file the program reads. A line ends at CR LF,
// CR or LF; the byte 0x1A ends the file; of a longer line only the first 255
// bytes are kept and the rest is passed over without being held.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "base/text.h"

namespace fileroll {

class LineReader {
 public:
  explicit LineReader(InputFile file, std::size_t maxLine = kMaxText);

  // Opens a regular file; nothing when it does not open.
  static std::optional<LineReader> Open(const std::string& path);

  // The next line, without its line end; false at the end of the file.
  bool Next(std::string& line);
  // The same as a view that holds until the next call: a line that lies
  // within the buffer is not copied.
  bool NextView(std::string_view& line);

 private:
  bool Fill();

  InputFile file_;
  std::size_t maxLine_;
  std::unique_ptr<char[]> buffer_;
  std::string spill_;  // a line that runs past the buffer's end, gathered
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t read_ = 0;  // bytes read from the file so far
  bool atEnd_ = false;
  bool skipLf_ = false;
};

}  // namespace fileroll
