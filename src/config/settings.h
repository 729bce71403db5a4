// What a sysop can set in fileroll.cfg, with the defaults a missing file
// leaves, and the program's fixed texts.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "base/status.h"
#include "config/packet_settings.h"
#include "platform/env.h"

namespace fileroll {

struct Settings {
  bool ShNotFound = false;
  bool UseLDesc = true;
  bool ShowADesc = true;
  bool CutDesc = false;
  bool AftFEStat = true;
  bool UseDupes = true;
  bool HoldFiles = true;
  bool SortByName = true;
  std::uint8_t View = 1;
  std::uint8_t Header = 2;
  std::uint16_t CSize = 0;
  PacketSettings Packet;  // the post into an echo, when PKTDIR is given
};

inline constexpr std::string_view Indent = " ";
inline constexpr std::array<std::string_view, 7> DayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Applies one line of the settings file; lines that set nothing are ignored.
void ApplySettingLine(Settings& settings, std::string_view line);

// Reads the settings file at `path` into `settings`. When it opens, one empty
// line (CR LF) goes to the console before the first line is read, so a sysop
// can tell that the file was found. A file that is not there (IsAbsent)
// leaves the settings as they were.
Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console);

}  // namespace fileroll
