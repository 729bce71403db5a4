// The template expander on the lines a sysop's header.tpl and end.tpl hold:
// plain text, a few macros, and a long line full of '@' that are no macros.
// The clock and the free space are fixed, so only the expansion is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "report/template.h"
#include "test_support.h"

namespace fileroll::bench {
namespace {

Env& FixedPlatform() {
  static testing::ClockEnv env;
  env.clock = [] { return LocalTime{2024, 3, 7, 21, 5, 9, 4}; };
  env.freeSpace = [](int drive) -> std::int64_t { return drive == 0 ? 123456789012 : -1; };
  return env;
}

void Expand(benchmark::State& state, std::string line, bool closing) {
  const MacroValues values{FixedPlatform(), 123456, 9876543210};
  const auto macros = closing ? EndMacros() : HeaderMacros();
  for (auto _ : state) benchmark::DoNotOptimize(ExpandTemplate(line, macros, values));
}

BENCHMARK_CAPTURE(Expand, PlainLine,
                  std::string(" \xCD\xCD\xCD New files arrived at the hub, sorted by area and name "
                              "\xCD\xCD\xCD"),
                  false);
BENCHMARK_CAPTURE(Expand, HeaderLine,
                  std::string("   New files received on @@@@@@DATE at @@@@TIME (@@@@DAYWK2)"), false);
BENCHMARK_CAPTURE(Expand, EndLine,
                  std::string(" Total @@@@FILES2 files, @@@@FSIZE1 bytes, @@@@DISK2@ KB free, "
                              "@@@@DAYWK1 @@@@@@DATE @@@@TIME"),
                  true);
BENCHMARK_CAPTURE(Expand, LongLineOfAts, std::string(255, '@'), true);

}  // namespace
}  // namespace fileroll::bench
