// Several reports posted in the one packet of a run: the node-wide echo
// post, then each group's echo post and netmail, every part with its own
// serial, the serials running on across the posts and taken at once.
#include "run/packet_post.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fake_env.h"
#include "ftn_messages.h"
#include "post_sample.h"

namespace fileroll {
namespace {

using testing::FakeEnv;

constexpr char kPktDir[] = "/node/pkt/";
constexpr char kNodeDir[] = "/node/";
const LocalTime kTime{2026, 12, 23, 15, 36, 59, 3, 180};

Post EchoPost(const std::string& echo, const std::string& subject) {
  Post post;
  post.address = {2, 5020, 1234, 0};
  post.echo = echo;
  post.from = "FileRoll";
  post.to = "All";
  post.subject = subject;
  post.origin = "Test node";
  post.time = kTime;
  post.utcOffsetMinutes = kTime.utcOffsetMinutes;
  return post;
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

ReportCopy CopyOf(const testing::SampleReport& r) {
  return ReportCopy{r.bytes, r.headerEnd, r.endStart, r.breaks, r.texts};
}

// Stages and delivers `announcements` (no seen-list append to journal) and
// gives the packet's name and bytes.
std::pair<std::string, std::string> Posted(FakeEnv& env, const std::vector<Announcement>& announcements) {
  PacketPost post(env, EchoPost("NEWFILES", "New files"), 4096, kPktDir, kNodeDir);
  EXPECT_TRUE(post.Stage(announcements, AppendPlan{}).ok());
  post.Committed();
  EXPECT_TRUE(post.Deliver().ok());
  const std::string& placed = post.placed();
  return {placed.substr(placed.rfind('/') + 1), env.ReadFile(placed).value_or("")};
}

void MakeNode(FakeEnv& env) {
  env.MakeFolder(kPktDir);
  env.SetTime(kTime);
}

TEST(PacketAnnouncements, OnePacketHoldsEveryPostInOrderWithSerialsRunningOn) {
  const ReportCopy big = CopyOf(testing::MakeSampleReport(3, 20));
  const ReportCopy small = CopyOf(testing::MakeSampleReport(1, 2));
  Post netmail = EchoPost("", "Nodelists");
  netmail.netmailTo = FtnAddress{2, 5020, 1234, 5};
  netmail.to = "Ivan Petrov";
  FakeEnv env;
  MakeNode(env);
  env.WriteFile("/node/fileroll.msgid", "3000000000\r\n");
  const auto [name, bytes] = Posted(env, {{EchoPost("NEWFILES", "New files"), &big},
                                          {EchoPost("R50.FILES", "R50"), &small},
                                          {netmail, &big}});
  const auto messages = testing::ReadPacket(bytes);
  ASSERT_TRUE(messages.has_value());
  ASSERT_GT(messages->size(), 4u);
  // The first line of each message says where it goes, in the order posted.
  std::vector<std::string> heads;
  for (std::size_t k = 0; k < messages->size(); ++k) {
    const testing::FtnMessage& m = (*messages)[k];
    if (heads.empty() || heads.back() != m.lines[0]) heads.push_back(m.lines[0]);
    EXPECT_EQ(testing::Msgid(m), "2:5020/1234 " + Hex8(3000000001u + static_cast<std::uint32_t>(k)));
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"AREA:NEWFILES", "AREA:R50.FILES", "\x01INTL 2:5020/1234 2:5020/1234"}));
  EXPECT_EQ(messages->back().subject.substr(0, 11), "Nodelists (");
  EXPECT_EQ(name, "b2d05e01.pkt");  // the first serial
  // Every serial is taken before the packet is written.
  EXPECT_EQ(env.ReadFile("/node/fileroll.msgid"),
            std::to_string(3000000000u + messages->size()) + "\r\n");
}

TEST(PacketAnnouncements, OneReportStagesThePacketItAlwaysDid) {
  const ReportCopy report = CopyOf(testing::MakeSampleReport(3, 20));
  FakeEnv alone;
  MakeNode(alone);
  PacketPost post(alone, EchoPost("NEWFILES", "New files"), 4096, kPktDir, kNodeDir);
  ASSERT_TRUE(post.Stage(report, AppendPlan{}).ok());
  post.Committed();
  ASSERT_TRUE(post.Deliver().ok());
  FakeEnv listed;
  MakeNode(listed);
  const auto [name, bytes] = Posted(listed, {{EchoPost("NEWFILES", "New files"), &report}});
  EXPECT_EQ(alone.ReadFile(post.placed()), bytes);
  EXPECT_EQ(post.placed(), kPktDir + name);
}

TEST(PacketAnnouncements, NoAnnouncementStagesNothing) {
  FakeEnv env;
  MakeNode(env);
  PacketPost post(env, EchoPost("NEWFILES", "New files"), 4096, kPktDir, kNodeDir);
  ASSERT_TRUE(post.Stage(std::vector<Announcement>{}, AppendPlan{}).ok());
  ASSERT_TRUE(post.Deliver().ok());
  EXPECT_TRUE(post.placed().empty());
  EXPECT_TRUE(env.Names(kPktDir).empty());
  EXPECT_FALSE(env.Exists("/node/fileroll.msgid"));
}

}  // namespace
}  // namespace fileroll
