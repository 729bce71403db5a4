// Any template line with any totals: the expansion stays within 255
// characters and leaves everything before the first '@' as mapped.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.h"
#include "report/template.h"
#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  static testing::FakeEnv platform;
  fuzz::FixClockAndSpace(platform);
  FuzzedDataProvider in(data, size);
  const bool closing = in.ConsumeBool();
  const MacroValues values{platform, in.ConsumeIntegral<std::int64_t>(), in.ConsumeIntegral<std::int64_t>()};
  // The line reader hands over at most 255 characters.
  const std::string line = in.ConsumeRemainingBytesAsString().substr(0, 255);

  const std::string out = ExpandTemplate(line, closing ? EndMacros() : HeaderMacros(), values);
  FUZZ_CHECK(out.size() <= 255);
  std::string mapped = line.substr(0, line.find('@'));
  MapSoftChars(mapped);
  FUZZ_CHECK(out.compare(0, mapped.size(), mapped) == 0);
  if (mapped.size() == line.size()) FUZZ_CHECK(out == mapped);
  return 0;
}
