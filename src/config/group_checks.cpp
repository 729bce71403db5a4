/*
 * Looks over the announce groups once they are read and appends what it finds to the caller's
 * list, which it never clears. CheckGroups takes each group through four steps: its name against
 * earlier groups, its area masks, its report path against earlier groups, then its destination. A
 * problem either fails the run or is a warning, as its last field says. Groups are compared only
 * with those before them, so a clash is told at the later group.
 */
#include "config/group_checks.h"

#include <algorithm>

#include "base/text.h"
#include "config/packet_settings.h"
#include "post/ftn_address.h"

namespace fileroll {

namespace {

// What an ECHO or a NETMAIL needs of the node-wide settings, or "".
std::string PacketNeeds(const PacketSettings& packet, std::string_view key) {
  if (!packet.Enabled()) return std::string(key) + " needs PKTDIR";
  // An ADDRESS line with no value counts as given, so the text is tested too.
  if (!packet.WasGiven(PacketKey::kAddress) || packet.address.empty()) return std::string(key) + " needs ADDRESS";
  return {};
}

// Gives the first problem only, or "" when there is none. A group with just a REPORT passes
// without any packet setting.
std::string DestinationProblem(const Settings& settings, const GroupSettings& group) {
  if (group.reportFile.empty() && group.echo.empty() && group.netmail.empty()) {
    return "has no REPORT, ECHO or NETMAIL";
  }
  if (!group.echo.empty()) {
    std::string problem = EchoTagProblem(group.echo);
    if (problem.empty()) problem = PacketNeeds(settings.packet, "ECHO");
    if (!problem.empty()) return problem;
  }
  if (!group.netmail.empty()) {
    if (!ParseFtnAddress(group.netmail)) return "NETMAIL " + group.netmail + " is not an address";
    return PacketNeeds(settings.packet, "NETMAIL");
  }
  return {};
}

// The path without repeated separators and "." steps.
std::string PlainPath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::string plain(absolute ? 1 : 0, '/');
  // For "a//./b/" the steps are "a", "", "." and "b", so the result is "a/b"; a ".." step is kept
  // as written. After the last step `at` reaches or passes the end, which stops the loop.
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view step = path.substr(at, end - at);
    if (!step.empty() && step != ".") {
      if (!plain.empty() && plain.back() != '/') plain.push_back('/');
      plain.append(step);
    }
    at = end + 1;
  }
  return plain;
}

}  // namespace

void CheckAreaSelection(const AreaSelection& areas, const std::string& group, std::size_t line,
                        std::vector<SettingsProblem>* problems) {
  AreaSelection exclusions;
  std::vector<AreaMask> includes;
  for (const AreaMask& mask : areas.masks) (mask.exclude ? exclusions.masks : includes).push_back(mask);
  if (includes.empty()) {
    problems->push_back({line, group, "AREAS names no area", true});
    return;
  }
  std::vector<SettingsProblem> dead;
  // Each include is tried alone with all the exclusions, even those written after it. With three
  // includes of which two are dead, both give warnings; were all three dead, the first of them
  // would fail the run.
  for (const AreaMask& include : includes) {
    AreaSelection alone = exclusions;
    alone.masks.push_back(include);
    const std::optional<DeadMask> found = FindDeadMask(alone);
    if (!found) continue;
    const std::string why = found->exclusion.empty() ? "an area tag has at most 80 characters"
                                                     : "!" + found->exclusion + " leaves none";
    dead.push_back({line, group, "AREAS " + found->mask + " takes no area (" + why + ")", false});
  }
  // Only when every include is dead does the selection take nothing.
  if (dead.size() == includes.size()) dead.front().failsRun = true;
  problems->insert(problems->end(), dead.begin(), dead.end());
}

void CheckGroups(const Settings& settings, std::vector<SettingsProblem>* problems) {
  const std::vector<GroupSettings>& groups = settings.groups;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupSettings& group = groups[i];
    const auto fails = [&](std::string text) { problems->push_back({group.line, group.name, std::move(text), true}); };
    // The first group before this one that `same` holds for.
    const auto earlier = [&](auto same) -> const GroupSettings* {
      for (std::size_t j = 0; j < i; ++j) {
        if (same(groups[j])) return &groups[j];
      }
      return nullptr;
    };
    const auto named = earlier([&](const GroupSettings& g) { return UpperCase(g.name) == UpperCase(group.name); });
    if (named) fails("a second group of this name (the first is on line " + std::to_string(named->line) + ")");
    CheckAreaSelection(group.areas, group.name, group.line, problems);
    // SameReportPath is false for an empty path, so groups without a REPORT never clash.
    const auto writer = earlier([&](const GroupSettings& g) { return SameReportPath(g.reportFile, group.reportFile); });
    if (writer) fails("REPORT " + group.reportFile + " is also the report of group " + writer->name);
    const std::string destination = DestinationProblem(settings, group);
    if (!destination.empty()) fails(destination);
  }
}

bool SameReportPath(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty() && PlainPath(a) == PlainPath(b);
}

}  // namespace fileroll
