// Message serials and packet names. A MSGID's serial is never below the
// clock's seconds since 1970 and never given twice: fileroll.msgid beside
// the seen-list keeps the last one used, so runs in the same second, or
// after the clock stepped back, still get new ones. A packet never goes
// over another file in PKTDIR: a name that is taken gives the next one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "packet_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::kNodePktDir;
using testing::PktDirNames;

// Seconds since 1970 of a local time, as UTC.
std::uint32_t SecondsSince1970(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days day = year(t.year) / month(static_cast<unsigned>(t.month)) / static_cast<unsigned>(t.day);
  const auto at = day + hours(t.hour) + minutes(t.minute - t.utcOffsetMinutes) + seconds(t.second);
  return static_cast<std::uint32_t>(at.time_since_epoch().count());
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::uint32_t SerialOf(const testing::FtnMessage& message) {
  const std::string msgid = testing::Msgid(message);
  return static_cast<std::uint32_t>(std::stoul(msgid.substr(msgid.find(' ') + 1), nullptr, 16));
}

TEST(PacketSerials, RunsInTheSameSecondAndAfterAClockStepBackGetNewMsgids) {
  FakeEnv env;
  testing::PacketNodeShape shape;
  shape.newTics = 40;
  shape.msgSize = "4096";  // the first run's post is split into parts
  MakePacketNode(env, shape);
  const LocalTime start{2024, 3, 6, 9, 5, 7, 3, 60};
  LocalTime back = start;
  back.hour -= 1;
  LocalTime later = start;
  later.day += 1;
  const struct {
    const char* name;
    LocalTime time;
  } runs[] = {{"first", start}, {"same second", start}, {"clock an hour back", back}, {"next day", later}};

  std::vector<std::uint32_t> serials;  // in the order the runs wrote them
  int next = shape.newTics;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    env.SetTime(run.time);
    const std::vector<std::string> before = PktDirNames(env, ".pkt");
    ASSERT_EQ(RunNode(env).exitCode, 0);
    const std::vector<std::string> after = PktDirNames(env, ".pkt");
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const std::string& name : after) {
      if (std::find(before.begin(), before.end(), name) != before.end()) continue;
      const auto packet = testing::ReadPacket(env.ReadFile(kNodePktDir + name).value_or(""));
      ASSERT_TRUE(packet.has_value());
      for (const testing::FtnMessage& m : *packet) serials.push_back(SerialOf(m));
      // The packet is named after its first serial.
      EXPECT_EQ(name, Hex8(SerialOf(packet->front())) + ".pkt");
    }
    EXPECT_GE(serials.back(), SecondsSince1970(run.time));
    EXPECT_EQ(env.ReadFile(testing::kNodeSerials), std::to_string(serials.back()) + "\r\n");
    testing::ArriveTics(env, next++, 1);
  }
  ASSERT_GT(serials.size(), std::size(runs) + 1) << "the first post was not split";
  EXPECT_EQ(serials.front(), SecondsSince1970(start));
  for (std::size_t i = 1; i < serials.size(); ++i) EXPECT_GT(serials[i], serials[i - 1]) << i;
  EXPECT_EQ(serials.back(), SecondsSince1970(later)) << "the clock is ahead again";
}

TEST(PacketSerials, ASerialFileThatCannotBeReadFailsTheRunBeforeAnythingIsPosted) {
  for (const std::string serials : {"", "not a number\r\n", "-5\r\n"}) {
    FakeEnv env;
    MakePacketNode(env, {});
    env.WriteFile(testing::kNodeSerials, serials);
    const testing::NodeRun run = RunNode(env);
    EXPECT_EQ(run.exitCode, 1) << serials;
    EXPECT_EQ(run.errors, "fileroll: /node/fileroll.msgid: no message serial in it\n");
    EXPECT_EQ(env.Names(kNodePktDir), std::vector<std::string>{});
    EXPECT_EQ(env.ReadFile(testing::kNodeSerials), serials);
  }
}

TEST(PacketNames, ANameTakenByAnotherFileGivesTheNextFreeOne) {
  FakeEnv env;
  MakePacketNode(env, {});
  const std::uint32_t serial = SecondsSince1970(LocalTime{2024, 3, 6, 9, 5, 7, 3, 60});
  const std::string taken = Hex8(serial) + ".pkt";
  const std::string alsoTaken = Hex8(serial + 1) + ".pkt";
  env.WriteFile(kNodePktDir + taken, "another program's packet");
  env.MakeFolder(kNodePktDir + alsoTaken);
  const testing::NodeRun run = RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(env.ReadFile(kNodePktDir + taken), "another program's packet");
  EXPECT_EQ(env.Names(kNodePktDir), (std::vector<std::string>{taken, alsoTaken, Hex8(serial + 2) + ".pkt"}));
  const auto packet = testing::ReadPacket(env.ReadFile(kNodePktDir + Hex8(serial + 2) + ".pkt").value_or(""));
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(SerialOf(packet->front()), serial) << "the MSGID keeps its serial";
}

}  // namespace
}  // namespace fileroll
