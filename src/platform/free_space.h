// Free space of a drive given by number, behind a function tests can replace.
#pragma once

#include <cstdint>
#include <functional>

namespace fileroll {

// Bytes free on drive `drive` (0 = the current one, 1 = A, ...), or -1 when
// the number names no drive or it cannot be read.
using FreeSpace = std::function<std::int64_t(int drive)>;

// On Unix drive 0 is the file system of the current directory and every other
// number names no drive; on Windows the numbers are the drive letters.
std::int64_t SystemFreeSpace(int drive);

}  // namespace fileroll
