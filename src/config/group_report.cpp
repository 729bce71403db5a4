/*
 * Works out the settings for one group's report by copying the node-wide ones and overwriting
 * parts of the copy, and tells which reports are posted. A group's ECHO replaces the node-wide one
 * even when empty, but its other packet texts do so only where given.
 */
#include "config/group_report.h"

#include <algorithm>

namespace fileroll {

namespace {

// Value and given bit change together, as CheckPacketSettings picks between ORIGIN and FROM by
// that bit.
void SetPacketText(PacketSettings& packet, PacketKey key, std::string PacketSettings::*field,
                   const std::optional<std::string>& text) {
  if (!text) return;
  packet.*field = *text;
  packet.given.set(static_cast<std::size_t>(key));
}

}  // namespace

Settings GroupReportSettings(const Settings& node, const GroupSettings& group) {
  Settings s = node;
  s.groups.clear();
  s.areas.reset();
  if (group.view) s.view = *group.view;
  s.headerTemplate = group.headerTemplate;
  s.endTemplate = group.endTemplate;
  s.showTicOrigin = group.showTicOrigin;
  PacketSettings& packet = s.packet;
  packet.echo = group.echo;
  packet.given.set(static_cast<std::size_t>(PacketKey::kEcho), !group.echo.empty());
  SetPacketText(packet, PacketKey::kFrom, &PacketSettings::from, group.from);
  SetPacketText(packet, PacketKey::kTo, &PacketSettings::to, group.to);
  SetPacketText(packet, PacketKey::kSubject, &PacketSettings::subject, group.subject);
  SetPacketText(packet, PacketKey::kOrigin, &PacketSettings::origin, group.origin);
  return s;
}

bool NodeWidePosts(const Settings& settings) { return settings.packet.Enabled() && !settings.packet.echo.empty(); }

bool GroupPosts(const GroupSettings& group) { return !group.echo.empty() || !group.netmail.empty(); }

bool GroupsPost(const Settings& settings) {
  // Passing GroupPosts by name works only while a single overload is visible here; including
  // config/group_posts.h would make it ambiguous.
  return std::any_of(settings.groups.begin(), settings.groups.end(), GroupPosts);
}

}  // namespace fileroll
