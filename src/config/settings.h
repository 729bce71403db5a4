// What a sysop can set in fileroll.cfg, with the defaults a missing file
// leaves, and the program's fixed texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "base/status.h"
#include "config/group_settings.h"
#include "config/packet_settings.h"
#include "platform/env.h"

namespace fileroll {

struct Settings {
  // Admission: a TIC whose file is missing may be listed with the size its
  // TIC gives (showMissing), unless it is held back for a later run
  // (holdMissing); the seen-list keeps reported TICs out of later reports
  // (useSeenList).
  bool showMissing = false;
  bool useLongDesc = true;  // LDESC lines before DESC lines
  bool showAreaDesc = true;
  bool cutDesc = false;  // the first description line only, never wrapped
  bool showAreaStats = true;  // the statistics lines of each area
  bool useSeenList = true;
  bool holdMissing = true;
  bool sortByName = true;  // within an area; else by extension, then name
  std::uint8_t view = 1;  // 0 the plain list, 1 to 3 the framed layouts
  std::uint8_t headerStyle = 2;  // of an area's heading: 1 or 2
  std::uint16_t continuationLimit = 0;  // continuation lines per entry; 0: any
  // Today's TICs: the TIC's own name for the file, as on disk and uncut
  // (longNames); the TIC's Areadesc for an area areadesc.fch lacks
  // (ticAreaDesc); the character set of the report.
  bool longNames = false;
  bool ticAreaDesc = false;
  Charset reportCharset = Charset::kCp866;
  // The value of the last CHARSET line, as written, when it names no set.
  std::optional<std::string> unknownCharset;
  PacketSettings packet;  // the post into an echo, when PKTDIR is given
  std::string logFile;    // LOGFILE, as written: the run's log; empty: none
  // Announce groups. The node-wide report (OutPutName, and the post into
  // ECHO) takes the areas of its AREAS lines, or every area without them.
  std::optional<AreaSelection> areas;
  std::vector<GroupSettings> groups;  // in the order of their GROUP lines
  bool showTicOrigin = false;  // TICORIGIN YES: a line per file with its TIC's Origin and From
  // The report's templates: a file in the node folder, or absolute; empty:
  // header.tpl and end.tpl. Only a group sets them.
  std::string headerTemplate, endTemplate;

  bool operator==(const Settings&) const = default;
};

// Whether the letters 0x8D and 0xE0 of descriptions and templates become
// the Latin H and p: only a CP866 report holds those bytes as letters.
inline bool MapsSoftChars(const Settings& settings) {
  return settings.reportCharset == Charset::kCp866;
}

inline constexpr std::string_view kIndent = " ";
inline constexpr std::array<std::string_view, 7> kDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A key of fileroll.cfg, upper case, and what a line of it does with its
// value: the first word after the key, upper-cased (`value`) and as the line
// has it (`written`); and the value the settings hold, as a line writes it
// (empty for a LOGFILE not set).
struct SettingKey {
  std::string_view name;
  void (*apply)(Settings& settings, std::string_view value, std::string_view written);
  std::string (*show)(const Settings& settings);
};

// The layout a VIEW value (its first word) gives: its number modulo 256, 1
// above 3, and 0 for a value that is no number.
std::uint8_t ViewOf(std::string_view value);

// The keys of the report and its admission (the packet's are PacketKey's).
std::span<const SettingKey> SettingKeys();

// Applies one line of the settings file; lines that set nothing are ignored.
void ApplySettingLine(Settings& settings, std::string_view line);

// Fails, told of fileroll.cfg, when the lines applied leave a value the key
// cannot take: a last CHARSET line that names no known set.
Status CheckSettingValues(const Settings& settings);

// Reads the settings file at `path` into `settings` (its announce groups
// through SettingsReader). When it opens, one empty line (CR LF) goes to
// the console before the first line is read, so a sysop can tell that the
// file was found. A file that is not there (IsAbsent) leaves the settings
// as they were; one with a line or a group a run cannot take, or whose
// lines leave a value that CheckSettingValues refuses, fails, told of
// `path` (FirstFailure).
Status LoadSettings(Env& env, Settings& settings, const std::string& path, std::ostream& console);

}  // namespace fileroll
