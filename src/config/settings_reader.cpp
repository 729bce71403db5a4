/*
 * Read counts each line, upper-cases its first word and hands it to the open group, or to the
 * node-wide settings when none is open. A group is built up in group_ and reaches settings_.groups
 * only when it ends, so Finish has to follow the last line. Problems gather without stopping the
 * reading, and Finish moves them out, so it is called once.
 */
#include "config/settings_reader.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "base/text.h"
#include "config/group_checks.h"

namespace fileroll {

namespace {

void SetAreas(GroupSettings& g, std::string_view value) {
  const std::vector<AreaMask> masks = ParseAreaMasks(value);
  g.areas.masks.insert(g.areas.masks.end(), masks.begin(), masks.end());
}
void SetReport(GroupSettings& g, std::string_view value) { g.reportFile = value; }
void SetEcho(GroupSettings& g, std::string_view value) { g.echo = value; }
// NETMAIL <address> [the To name, blanks and all].
void SetNetmail(GroupSettings& g, std::string_view value) {
  const Word address = FirstWord(value);
  g.netmail = address.text;
  g.netmailTo = StrippedSpaces(RestAt(value, address.end));
}
// An empty value still fills the optional, so a group with a bare FROM line differs from one that
// has no FROM at all.
template <std::optional<std::string> GroupSettings::*field>
void SetText(GroupSettings& g, std::string_view value) {
  g.*field = std::string(value);
}
void SetView(GroupSettings& g, std::string_view value) { g.view = ViewOf(FirstWord(UpperCase(value)).text); }
void SetHeaderTemplate(GroupSettings& g, std::string_view value) { g.headerTemplate = value; }
void SetEndTemplate(GroupSettings& g, std::string_view value) { g.endTemplate = value; }
bool IsYes(std::string_view value) { return FirstWord(UpperCase(value)).text == "YES"; }
void SetTicOrigin(GroupSettings& g, std::string_view value) { g.showTicOrigin = IsYes(value); }

struct GroupKey {
  std::string_view name;
  void (*apply)(GroupSettings& group, std::string_view value);
  const char* empty;  // the problem of a line with no value; nullptr: none
};

// Names stand in upper case, as GroupKeyIndex compares them exactly with the upper-cased word; a
// key's place here is also its bit in given_.
constexpr GroupKey kGroupKeys[] = {
    {"AREAS", SetAreas, nullptr},
    {"REPORT", SetReport, "REPORT names no file"},
    {"ECHO", SetEcho, "ECHO names no echo"},
    {"NETMAIL", SetNetmail, "NETMAIL names no address"},
    {"FROM", SetText<&GroupSettings::from>, nullptr},
    {"TO", SetText<&GroupSettings::to>, nullptr},
    {"SUBJECT", SetText<&GroupSettings::subject>, nullptr},
    {"ORIGIN", SetText<&GroupSettings::origin>, nullptr},
    {"VIEW", SetView, nullptr},
    {"HEADERTPL", SetHeaderTemplate, "HEADERTPL names no file"},
    {"ENDTPL", SetEndTemplate, "ENDTPL names no file"},
    {"TICORIGIN", SetTicOrigin, nullptr},
};

constexpr auto kGroupKeyNames = [] {
  std::array<std::string_view, std::size(kGroupKeys)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kGroupKeys[i].name;
  return names;
}();
// given_ is indexed by a key's place in the table without a bounds check, so the table must not
// outgrow it.
static_assert(std::size(kGroupKeys) <= SettingsReader::kMaxGroupKeys);

// The index of the group key `key` names, or the number of keys.
std::size_t GroupKeyIndex(std::string_view key) {
  std::size_t i = 0;
  while (i < std::size(kGroupKeys) && kGroupKeys[i].name != key) ++i;
  return i;
}

bool IsNodeWideKey(std::string_view key) {
  const auto keys = SettingKeys();
  if (std::any_of(keys.begin(), keys.end(), [key](const SettingKey& k) { return k.name == key; })) return true;
  for (std::size_t i = 0; i < static_cast<std::size_t>(PacketKey::kCount); ++i) {
    if (PacketKeyName(static_cast<PacketKey>(i)) == key) return true;
  }
  return key == "AREAS" || key == "TICORIGIN";
}

}  // namespace

std::span<const std::string_view> GroupKeyNames() { return kGroupKeyNames; }

LineRole SettingsReader::Read(std::string_view line) {
  ++number_;
  const Word first = FirstWord(line);
  const std::string key = UpperCase(first.text);
  if (key == kGroupLine) {
    EndGroup(number_ - 1);
    StartGroup(line, first.end);
    return groupNamed_ ? LineRole::kGroupStart : LineRole::kProblem;
  }
  if (group_) return GroupLine(line, key);
  if (key == kEndGroupLine) return Problem("ENDGROUP outside a group");
  if (key == "AREAS") {
    // Even an AREAS line without a value makes the selection exist, so that Finish checks it, at
    // the first such line.
    if (!settings_.areas) {
      settings_.areas.emplace();
      areasLine_ = number_;
    }
    const std::vector<AreaMask> masks = ParseAreaMasks(ValueAfterFirstWord(line));
    settings_.areas->masks.insert(settings_.areas->masks.end(), masks.begin(), masks.end());
    return LineRole::kNodeWide;
  }
  if (key == "TICORIGIN") {
    if (IsYes(ValueAfterFirstWord(line))) settings_.showTicOrigin = true;
    return LineRole::kNodeWide;
  }
  // A key known both to groups and node-wide is not ignored here but falls through to the
  // node-wide readers.
  if (GroupKeyIndex(key) < std::size(kGroupKeys) && !IsNodeWideKey(key)) return LineRole::kGroupOnly;
  ApplySettingLine(settings_, line);
  ApplyPacketSettingLine(settings_.packet, line);
  return LineRole::kNodeWide;
}

LineRole SettingsReader::GroupLine(std::string_view line, const std::string& key) {
  if (key == kEndGroupLine) {
    EndGroup(number_);
    return LineRole::kGroupEnd;
  }
  const std::size_t index = GroupKeyIndex(key);
  if (index == std::size(kGroupKeys)) {
    if (IsNodeWideKey(key)) return Problem(key + " is node-wide, not a key of a group");
    return LineRole::kGroupOther;
  }
  const GroupKey& groupKey = kGroupKeys[index];
  // The first line of a key wins, as the packet keys do; AREAS lines add up.
  if (given_[index] && groupKey.apply != SetAreas) return LineRole::kGroupKeyAgain;
  // Marked before the value is looked at, so an empty line uses the key up: after a bare REPORT, a
  // later REPORT with a file name is kGroupKeyAgain and sets nothing.
  given_[index] = true;
  const std::string_view value = ValueAfterFirstWord(line);
  if (value.empty() && groupKey.empty != nullptr) return Problem(groupKey.empty);
  groupKey.apply(*group_, value);
  return LineRole::kGroupKey;
}

// A group without a name is opened all the same, so that its lines are not read as node-wide ones.
// groupNamed_ is set before Problem, which reads it.
void SettingsReader::StartGroup(std::string_view line, std::size_t nameAt) {
  group_.emplace();
  group_->name = FirstWord(RestAt(line, nameAt)).text;
  group_->line = number_;
  given_.reset();
  groupNamed_ = !group_->name.empty();
  if (!groupNamed_) Problem("GROUP without a name");
}

void SettingsReader::EndGroup(std::size_t lastLine) {
  if (group_ && groupNamed_) {
    lastLines_.emplace_back(group_->line, lastLine);
    settings_.groups.push_back(std::move(*group_));
  }
  // Moving the group out leaves the optional filled; without the reset, lines after ENDGROUP would
  // still go to GroupLine.
  group_.reset();
}

LineRole SettingsReader::Problem(std::string text) {
  problems_.push_back({number_, group_ && groupNamed_ ? group_->name : std::string(), std::move(text), true});
  return LineRole::kProblem;
}

std::vector<SettingsProblem> SettingsReader::Finish() {
  EndGroup(number_);
  if (settings_.areas) CheckAreaSelection(*settings_.areas, {}, areasLine_, &problems_);
  std::vector<SettingsProblem> ofGroups;
  CheckGroups(settings_, &ofGroups);
  // Each problem where it is known: a group's own once its last line is
  // read, after the problems of its lines (a NETMAIL without an address
  // before the group that goes nowhere for it).
  std::vector<std::pair<std::size_t, SettingsProblem>> placed;
  for (SettingsProblem& problem : problems_) placed.emplace_back(problem.line, std::move(problem));
  for (SettingsProblem& problem : ofGroups) {
    const auto group = std::find_if(lastLines_.begin(), lastLines_.end(),
                                    [&](const auto& lines) { return lines.first == problem.line; });
    placed.emplace_back(group == lastLines_.end() ? problem.line : group->second, std::move(problem));
  }
  // Stable, so that at an equal place the problems of lines, added first, stay ahead of those of
  // groups.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SettingsProblem> problems;
  for (auto& [line, problem] : placed) problems.push_back(std::move(problem));
  return problems;
}

}  // namespace fileroll
