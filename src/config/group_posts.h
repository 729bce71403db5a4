// What a group of fileroll.cfg posts: into its own echo, as a netmail to
// one address, or both, in the one packet of the run.
#pragma once

#include <vector>

#include "base/status.h"
#include "config/group_settings.h"
#include "config/settings.h"
#include "post/post.h"

namespace fileroll {

// The checked posts of `group`, in the order their messages go into the
// packet: its echo post (ECHO, with FROM, TO, SUBJECT and ORIGIN falling
// back to the node-wide values, and ORIGIN to the post's FROM), then its
// netmail (to NETMAIL's address, To its name or "Sysop", with the FROM and
// SUBJECT an echo post would have). The packet's own keys (PKTDIR,
// ADDRESS, MSGSIZE, PKTPASSWORD) are the node-wide ones, and the texts are
// in the report's set and cut as CheckPacketSettings cuts them. A group
// with neither gives none. A failure names the group, told of
// fileroll.cfg: "fileroll.cfg: group R50: NETMAIL 2:5020 is not an address".
// The posts' time, zone offset and the subject's macros are the run's.
Status GroupPosts(const Settings& settings, const GroupSettings& group, std::vector<Post>* posts);

}  // namespace fileroll
