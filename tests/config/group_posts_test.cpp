// A group's posts from its settings: its echo post and its netmail, with
// the node-wide texts where it gives none of its own.
#include "config/group_posts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fileroll {
namespace {

// The lines of a case are applied before the usual three. The first line of a packet key wins, so
// a case could also replace one of the usual values.
Settings Node(const std::vector<std::string>& lines = {}) {
  Settings s;
  for (const std::string& line : lines) ApplyPacketSettingLine(s.packet, line);
  for (const char* line : {"PKTDIR /var/spool/ftn/local", "ADDRESS 2:5020/1234", "PKTPASSWORD SECRET"}) {
    ApplyPacketSettingLine(s.packet, line);
  }
  return s;
}

// An empty echo or netmail means that the group makes no post of that kind. The name is fixed
// because the failure messages below quote it.
GroupSettings Group(std::string echo, std::string netmail = "", std::string netmailTo = "") {
  GroupSettings g;
  g.name = "R50";
  g.echo = std::move(echo);
  g.netmail = std::move(netmail);
  g.netmailTo = std::move(netmailTo);
  return g;
}

// Uses EXPECT and not ASSERT because a fatal assertion cannot return from a function that gives a
// value. On a failure the test goes on with the posts made so far, so callers check the size
// before indexing.
std::vector<Post> PostsOf(const Settings& node, const GroupSettings& group) {
  std::vector<Post> posts;
  const Status made = GroupPosts(node, group, &posts);
  EXPECT_TRUE(made.ok()) << made.message();
  return posts;
}

// The node-wide ECHO need not be there: the group's echo is its own.
TEST(GroupPosts, EchoPostTakesTheGroupsTextsOverTheNodeWideOnes) {
  const struct {
    const char* name;
    std::vector<std::string> node;
    // An empty optional stands for a key the group does not give. The text then comes from the
    // node-wide setting or, failing that, from the default, such as "All" for the addressee.
    std::optional<std::string> from, to, subject, origin;
    const char* wantFrom, *wantTo, *wantSubject, *wantOrigin;
  } cases[] = {
      {"all node-wide", {"ECHO LOCAL.FILES", "FROM Hub", "SUBJECT Fresh", "ORIGIN Hub origin"},
       {}, {}, {}, {}, "Hub", "All", "Fresh", "Hub origin"},
      {"all the group's", {"FROM Hub", "ORIGIN Hub origin"},
       "R50 robot", "R50 sysops", "New in R50", "R50 origin", "R50 robot", "R50 sysops", "New in R50", "R50 origin"},
      {"no ORIGIN anywhere: the post's FROM", {"FROM Hub"}, "R50 robot", {}, {}, {},
       "R50 robot", "All", "New files", "R50 robot"},
      {"a node-wide ORIGIN over the group's FROM", {"ORIGIN Hub origin"}, "R50 robot", {}, {}, {},
       "R50 robot", "All", "New files", "Hub origin"},
  };
  for (const auto& c : cases) {
    GroupSettings group = Group("R50.FILES");
    group.from = c.from;
    group.to = c.to;
    group.subject = c.subject;
    // The origin is looked for in the group's ORIGIN, then in the node-wide ORIGIN, and last in
    // the FROM of the post. So a node-wide ORIGIN wins over the group's own FROM, as the last case
    // shows.
    group.origin = c.origin;
    const std::vector<Post> posts = PostsOf(Node(c.node), group);
    ASSERT_EQ(posts.size(), 1u) << c.name;
    const Post& p = posts[0];
    EXPECT_EQ(p.echo, "R50.FILES") << c.name;
    // An unset netmailTo marks an echo post; a netmail post has the address set and its echo
    // empty.
    EXPECT_FALSE(p.netmailTo) << c.name;
    EXPECT_EQ(p.from, c.wantFrom) << c.name;
    EXPECT_EQ(p.to, c.wantTo) << c.name;
    EXPECT_EQ(p.subject, c.wantSubject) << c.name;
    EXPECT_EQ(p.origin, c.wantOrigin) << c.name;
    EXPECT_EQ(FormatFtnAddress(p.address), "2:5020/1234") << c.name;
    // The sender's address and the password come from the node, as the group gives neither.
    EXPECT_EQ(p.password, "SECRET") << c.name;
  }
}

TEST(GroupPosts, NetmailGoesToItsAddressAndNameAfterTheEchoPost) {
  const struct {
    const char* name;
    std::string netmail, netmailTo;
    // Without a name the netmail goes to "Sysop". The name of 40 letters is cut to 35.
    const char* wantTo;
  } cases[] = {
      {"a point, named", "2:5020/1234.5", "Ivan Petrov", "Ivan Petrov"},
      {"a node in another zone, unnamed", "1:100/2", "", "Sysop"},
      {"a name cut to its field", "2:5020/7", std::string(40, 'n'), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
  };
  for (const auto& c : cases) {
    // The empty echo leaves netmail as the single post. The group sets a subject but no FROM, so
    // the sender falls back to the node's "Hub".
    GroupSettings group = Group("", c.netmail, c.netmailTo);
    group.subject = "Nodelists";
    const std::vector<Post> posts = PostsOf(Node({"FROM Hub", "ORIGIN Hub origin"}), group);
    ASSERT_EQ(posts.size(), 1u) << c.name;
    const Post& p = posts[0];
    ASSERT_TRUE(p.netmailTo) << c.name;
    EXPECT_EQ(FormatFtnAddress(*p.netmailTo), c.netmail) << c.name;
    EXPECT_EQ(p.to, c.wantTo) << c.name;
    EXPECT_EQ(p.from, "Hub") << c.name;
    EXPECT_EQ(p.subject, "Nodelists") << c.name;
    EXPECT_TRUE(p.echo.empty()) << c.name;
    // The node gives an ORIGIN here, yet a netmail post carries none.
    EXPECT_TRUE(p.origin.empty()) << c.name;
    EXPECT_EQ(FormatFtnAddress(p.address), "2:5020/1234") << c.name;
  }
  // With both kinds set the echo post comes first and the netmail second.
  const std::vector<Post> both = PostsOf(Node(), Group("R50.FILES", "2:5020/1234.5"));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].echo, "R50.FILES");
  EXPECT_TRUE(both[1].netmailTo);
  // A group with neither kind is no error: the status is ok and the list stays empty.
  EXPECT_TRUE(PostsOf(Node(), Group("")).empty());
}

// A UTF-8 text typed into fileroll.cfg is converted to the report's set,
// then cut without splitting a letter.
TEST(GroupPosts, TextsAreInTheReportsSetAndCutToTheirFields) {
  std::string typed;
  // The letter takes two bytes in UTF-8, so the text is 80 bytes long, but one byte in CP866,
  // where it is 40.
  for (int i = 0; i < 40; ++i) typed += "ж";
  GroupSettings group = Group("R50.FILES", "2:5020/7", typed);
  group.from = typed;
  for (const Charset charset : {Charset::kCp866, Charset::kUtf8}) {
    Settings node = Node();
    node.reportCharset = charset;
    const std::vector<Post> posts = PostsOf(node, group);
    ASSERT_EQ(posts.size(), 2u);
    // The field holds 35 bytes. In UTF-8 that is 17 whole letters, 34 bytes, since the 35th byte
    // would be half a letter; in CP866 it is 35 letters of one byte each.
    const std::string want = charset == Charset::kUtf8 ? typed.substr(0, 34) : std::string(35, '\xA6');
    EXPECT_EQ(posts[0].from, want);
    EXPECT_EQ(posts[1].from, want);
    EXPECT_EQ(posts[1].to, want);
  }
}

TEST(GroupPosts, ABadDefinitionFailsNamingTheGroup) {
  const struct {
    // The groups fail for an address without a node number, for a name typed into the address
    // itself, and for an echo of two words.
    GroupSettings group;
    const char* message;
  } cases[] = {
      {Group("", "2:5020"), "fileroll.cfg: group R50: NETMAIL 2:5020 is not an address"},
      {Group("", "2:5020/1 Ivan"), "fileroll.cfg: group R50: NETMAIL 2:5020/1 Ivan is not an address"},
      {Group("R50 FILES"), "fileroll.cfg: group R50: ECHO \"R50 FILES\" is not one word"},
  };
  for (const auto& c : cases) {
    std::vector<Post> posts;
    EXPECT_EQ(GroupPosts(Node(), c.group, &posts).message(), c.message);
  }
  // The group is well formed here and the node lacks its ADDRESS, but the message still names the
  // group being made.
  Settings noAddress;
  ApplyPacketSettingLine(noAddress.packet, "PKTDIR /var/spool/ftn/local");
  std::vector<Post> posts;
  EXPECT_EQ(GroupPosts(noAddress, Group("", "2:5020/1"), &posts).message(),
            "fileroll.cfg: group R50: ADDRESS is required with PKTDIR");
}

}  // namespace
}  // namespace fileroll
