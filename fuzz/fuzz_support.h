// What the fuzz targets share: a check that reports a finding, a scratch
// folder (in memory where the system has one), and files written from bytes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// A fresh folder for this process under TMPDIR (fuzz/run.sh points it at
// memory and removes it afterwards), ending in '/'.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    pattern += "/fileroll-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return dir;
}

inline void PutFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
}

inline void MakeFolder(const std::string& path) { FUZZ_CHECK(mkdir(path.c_str(), 0777) == 0); }

// Wednesday 6 March 2024, 09:05:07: the date macros need not vary.
inline LocalTime FixedTime() { return LocalTime{2024, 3, 6, 9, 5, 7, 3}; }

// Drive 0 and C have space, the rest name no drive.
inline std::int64_t FixedFreeSpace(int drive) {
  if (drive == 0) return 1'048'576'000;
  return drive == 3 ? 123'456'789'012'345 : -1;
}

}  // namespace fileroll::fuzz
