/*
 * Builds up to two posts for one group from the node-wide packet settings with the group's own
 * texts laid over them. The echo post takes its fields from CheckPacketSettings, while the netmail
 * has only the packet's own keys checked, by CheckPacketKeys, and fills in its addressee, names
 * and subject itself. A failure of either passes through OfGroup, which puts the group's name
 * before the reason.
 */
#include "config/group_posts.h"

#include <cstddef>
#include <string>

#include "base/format.h"
#include "config/group_report.h"
#include "config/packet_settings.h"
#include "post/ftn_address.h"

namespace fileroll {

namespace {

Status OfGroup(const GroupSettings& group, const Status& failure) {
  return Status::Failed(kSettingsFileName, "group " + group.name + ": " + std::string(failure.reason()));
}

Status NetmailPost(const PacketSettings& s, Charset charset, const GroupSettings& group, Post* post) {
  // The size must pass the check, but its value is not needed for a post.
  std::size_t msgSize = 0;
  FILEROLL_TRY(CheckPacketKeys(s, charset, post, &msgSize));
  const auto to = ParseFtnAddress(group.netmail);
  if (!to) return Status::Failed(kSettingsFileName, "NETMAIL " + group.netmail + " is not an address");
  post->netmailTo = *to;
  post->to = PostText(group.netmailTo.empty() ? "Sysop" : group.netmailTo, kMaxNameField, charset);
  post->from = PostText(s.from, kMaxNameField, charset);
  post->subject = PostText(s.subject, kMaxSubjectField, charset);
  return Status::Ok();
}

}  // namespace

Status GroupPosts(const Settings& settings, const GroupSettings& group, std::vector<Post>* posts) {
  // On failure the list may already hold the echo post, so look at the status first.
  posts->clear();
  const PacketSettings s = GroupReportSettings(settings, group).packet;
  if (!group.echo.empty()) {
    Post post;
    std::size_t msgSize = 0;
    const Status checked = CheckPacketSettings(s, settings.reportCharset, &post, &msgSize);
    if (!checked.ok()) return OfGroup(group, checked);
    posts->push_back(std::move(post));
  }
  if (!group.netmail.empty()) {
    Post post;
    const Status checked = NetmailPost(s, settings.reportCharset, group, &post);
    if (!checked.ok()) return OfGroup(group, checked);
    posts->push_back(std::move(post));
  }
  return Status::Ok();
}

}  // namespace fileroll
