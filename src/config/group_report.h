// What a run makes of each announce group: the settings its report is
// written and posted with, and which reports go into the packet.
#pragma once

#include "config/group_settings.h"
#include "config/settings.h"

namespace fileroll {

// The node-wide settings with the group's own in their place: its VIEW,
// templates and TICORIGIN, and in `packet` its ECHO (its own only: empty
// when it has none) and its FROM, TO, SUBJECT and ORIGIN where it gives
// them. No groups and no node-wide AREAS: the copy is one report's.
Settings GroupReportSettings(const Settings& node, const GroupSettings& group);

// Whether the node-wide report is posted: PKTDIR and an ECHO given.
bool NodeWidePosts(const Settings& settings);

// Whether a group posts: into its ECHO or as a NETMAIL.
bool GroupPosts(const GroupSettings& group);

// Whether some group posts: then PKTDIR needs no node-wide ECHO
// (CheckPacketSettings' echoOptional).
bool GroupsPost(const Settings& settings);

}  // namespace fileroll
