// The line reader against a plain model of its rules: CR LF, CR or LF ends a
// line, 0x1A ends the file, a line keeps its first `maxLine` bytes, and a
// last line without a line end counts. Runs of a byte let short inputs make
// files that cross the reader's buffer boundaries.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "platform/line_reader.h"

namespace fileroll {
namespace {

// 0xFF n b stands for 509 * n + 1 copies of b, so a CR at
// the end of one buffer and its LF at the start of the next are reachable.
// Files stop a little past the first boundary: every byte costs the
// instrumented reader, and one boundary shows every case.
std::string Expand(const std::string& input) {
  constexpr std::size_t kMost = 65 * 1024;
  std::string out;
  for (std::size_t i = 0; i < input.size() && out.size() < kMost; ++i) {
    if (static_cast<unsigned char>(input[i]) == 0xFF && i + 2 < input.size()) {
      out.append(509u * static_cast<unsigned char>(input[i + 1]) + 1, input[i + 2]);
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

// The rules, read one line at a time like the reader.
// The mark ends the file, or (in the seen-list) only the line it stands in.
class Model {
 public:
  Model(const std::string& bytes, std::size_t maxLine, EndMark mark)
      : bytes_(mark == EndMark::kEndsFile ? bytes.substr(0, bytes.find('\x1A')) : bytes),
        stops_(mark == EndMark::kEndsFile ? "\r\n" : std::string("\r\n\x1A")),
        maxLine_(maxLine) {}

  bool Next(std::string& line) {
    if (at_ >= bytes_.size()) return false;
    const std::size_t end = std::min(bytes_.find_first_of(stops_, at_), bytes_.size());
    line.assign(bytes_, at_, std::min(end - at_, maxLine_));
    at_ = end + 1;
    if (end < bytes_.size() && bytes_[end] == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
    return true;
  }

 private:
  std::string bytes_;
  std::string stops_;
  std::size_t maxLine_;
  std::size_t at_ = 0;
};

}  // namespace
}  // namespace fileroll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  FuzzedDataProvider in(data, size);
  const std::size_t maxLine = in.ConsumeBool() ? 255 : in.ConsumeIntegralInRange<std::size_t>(0, 300);
  const EndMark mark = in.ConsumeBool() ? EndMark::kEndsFile : EndMark::kEndsLine;
  const bool shortReads = in.ConsumeBool();
  const std::string bytes = Expand(in.ConsumeRemainingBytesAsString());
  testing::FakeEnv env;
  env.WriteFile("/lines.txt", bytes);
  // Reads that hand out half of what is asked are no end of the file.
  if (shortReads) {
    for (std::uint64_t n = 2; n < 40; ++n) env.FailCall(n, testing::FakeEnv::kShortRead);
  }

  std::unique_ptr<SequentialFile> file;
  FUZZ_CHECK(env.OpenForReading("/lines.txt", &file).ok());
  LineReader reader(*file, mark, maxLine);
  Model model(bytes, maxLine, mark);
  std::string expected;
  std::string_view line;
  for (bool more = true; more;) {
    more = model.Next(expected);
    FUZZ_CHECK(reader.Next(line) == more);
    FUZZ_CHECK(!more || line == expected);
  }
  FUZZ_CHECK(!reader.Next(line));  // and it stays at the end
  FUZZ_CHECK(reader.status().ok());
  return 0;
}
