// How the program names itself in the packets it writes. The version comes
// from the build (CMake's project version).
#pragma once

#include <cstdint>
#include <string_view>

namespace fileroll {

// The packet header's product code: 0xFE, the code of programs that have
// none of their own.
inline constexpr std::uint16_t kProductCode = 0x00FE;
inline constexpr std::uint8_t kVersionMajor = FILEROLL_VERSION_MAJOR;
inline constexpr std::uint8_t kVersionMinor = FILEROLL_VERSION_MINOR;

// The PID kludge's name and version ("FileRoll 2.20").
inline constexpr std::string_view kProgramName = "FileRoll";
inline constexpr std::string_view kProgramVersion = FILEROLL_VERSION_SHORT;

}  // namespace fileroll
