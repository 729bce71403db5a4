// What the fuzz targets share: a check that reports a finding, and a node
// kept in memory with a fixed clock and free space, so no input touches the
// disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fake_env.h"
#include "platform/clock.h"

namespace fileroll::fuzz {

// A broken promise is a finding: say which and stop, so the fuzzer keeps
// the input.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                            \
    }                                                                          \
  } while (false)

// Wednesday 6 March 2024, 09:05:07; drive 0 and C have space, the rest name
// no drive: the macros need not vary.
inline void FixClockAndSpace(testing::FakeEnv& env) {
  env.SetTime(LocalTime{2024, 3, 6, 9, 5, 7, 3});
  env.SetFreeSpace(0, 1'048'576'000);
  env.SetFreeSpace(3, 123'456'789'012'345);
}

}  // namespace fileroll::fuzz
