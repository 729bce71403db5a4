// What a sysop can set in fileroll.cfg, with the defaults a missing file
// leaves, and the program's fixed texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/charset.h"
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
  // Today's TICs: the TIC's own name for the file, as on disk and uncut
  // (LONGNAMES); the TIC's Areadesc for an area areadesc.fch lacks
  // (TICAREADESC); the character set of the report (CHARSET).
  bool LongNames = false;
  bool TicAreaDesc = false;
  Charset ReportCharset = Charset::kCp866;
  // The value of the last CHARSET line, as written, when it names no set.
  std::optional<std::string> UnknownCharset;
  PacketSettings Packet;  // the post into an echo, when PKTDIR is given
};

// Whether the letters 0x8D and 0xE0 of descriptions and templates become
// the Latin H and p: only a CP866 report holds those bytes as letters.
inline bool MapsSoftChars(const Settings& settings) {
  return settings.ReportCharset == Charset::kCp866;
}

inline constexpr std::string_view Indent = " ";
inline constexpr std::array<std::string_view, 7> DayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Applies one line of the settings file; lines that set nothing are ignored.
void ApplySettingLine(Settings& settings, std::string_view line);

// Fails, told of fileroll.cfg, when the lines applied leave a value the key
// cannot take: a last CHARSET line that names no known set.
Status CheckSettingValues(const Settings& settings);

// Reads the settings file at `path` into `settings`. When it opens, one empty
// line (CR LF) goes to the console before the first line is read, so a sysop
// can tell that the file was found. A file that is not there (IsAbsent)
// leaves the settings as they were; one whose lines leave a value that
// CheckSettingValues refuses fails, told of `path`.
Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console);

}  // namespace fileroll
