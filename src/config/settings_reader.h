// fileroll.cfg read line by line, by the run and by --check alike. A line
// outside a group is read as it always was (ApplySettingLine,
// ApplyPacketSettingLine), but for the node-wide AREAS and TICORIGIN; a
// group runs from its GROUP <name> line to ENDGROUP, the next GROUP line or
// the end of the file, and its lines set only that group.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "config/settings_problem.h"

namespace fileroll {

// What a line did.
enum class LineRole {
  kNodeWide,       // read as a node-wide line (one that names no key sets nothing)
  kGroupOnly,      // a key only a group has (REPORT), outside any: ignored
  kGroupStart,     // GROUP <name>
  kGroupEnd,       // ENDGROUP
  kGroupKey,        // a key of the group it stands in, applied to it
  kGroupKeyAgain,  // a key its group gave before: only the first line counts
  kGroupOther,     // in a group, a line that names no key: ignored, as outside
  kProblem,        // a line a run cannot take (Finish tells of it)
};

// The lines that open and close a group.
inline constexpr std::string_view kGroupLine = "GROUP";
inline constexpr std::string_view kEndGroupLine = "ENDGROUP";

// The keys a group may hold, upper case: AREAS, REPORT, ECHO, NETMAIL, ...
std::span<const std::string_view> GroupKeyNames();

class SettingsReader {
 public:
  static constexpr std::size_t kMaxGroupKeys = 16;

  explicit SettingsReader(Settings& settings) : settings_(settings) {}

  // Reads the next line of the file into the settings.
  LineRole Read(std::string_view line);

  // The group whose lines are read now, if any (a nameless one too).
  const GroupSettings* CurrentGroup() const { return group_ ? &*group_ : nullptr; }

  // Ends the last group and gives every problem of the lines and of the
  // groups they define (CheckGroups), in the order of the file.
  std::vector<SettingsProblem> Finish();

 private:
  LineRole GroupLine(std::string_view line, const std::string& key);
  void StartGroup(std::string_view line, std::size_t nameAt);
  void EndGroup(std::size_t lastLine);
  LineRole Problem(std::string text);

  Settings& settings_;
  std::size_t number_ = 0;               // of the line read last
  std::optional<GroupSettings> group_;   // the group read now
  bool groupNamed_ = false;              // a nameless one only takes its lines
  std::bitset<kMaxGroupKeys> given_;               // the group keys its lines gave
  std::size_t areasLine_ = 0;            // the first node-wide AREAS line
  std::vector<SettingsProblem> problems_;
  std::vector<std::pair<std::size_t, std::size_t>> lastLines_;  // of each group: its GROUP line, its last line
};

}  // namespace fileroll
