// Message serials and packet names. A MSGID's serial is never below the
// clock's seconds since 1970 and never given twice: fileroll.msgid beside
// the seen-list and its copy keep the last one used, so runs in the same
// second, or after the clock stepped back, still get new ones, also when
// one of the two files is lost. Serials are eight hex digits and never
// come round: past ffffffff the post fails. A packet never goes over
// another file in PKTDIR: a name that is taken gives the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "packet_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::kNodePktDir;
using testing::PktDirNames;

constexpr char kNodeSerialCopy[] = "/node/fileroll.msgid.copy";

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
    EXPECT_EQ(env.ReadFile(kNodeSerialCopy), env.ReadFile(testing::kNodeSerials));
    testing::ArriveTics(env, next++, 1);
  }
  ASSERT_GT(serials.size(), std::size(runs) + 1) << "the first post was not split";
  EXPECT_EQ(serials.front(), SecondsSince1970(start));
  for (std::size_t i = 1; i < serials.size(); ++i) EXPECT_GT(serials[i], serials[i - 1]) << i;
  EXPECT_EQ(serials.back(), SecondsSince1970(later)) << "the clock is ahead again";
}

// The serial of the one message a run posts, or nothing.
std::optional<std::uint32_t> PostedSerial(const FakeEnv& env, const std::vector<std::string>& before) {
  for (const std::string& name : PktDirNames(env, ".pkt")) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    const auto packet = testing::ReadPacket(env.ReadFile(kNodePktDir + name).value_or(""));
    if (packet && packet->size() == 1) return SerialOf(packet->front());
  }
  return std::nullopt;
}

TEST(PacketSerials, EitherSerialFileLostKeepsSerialsNewAfterAClockStepBack) {
  const LocalTime start{2024, 3, 6, 9, 5, 7, 3, 60};
  LocalTime back = start;
  back.hour -= 1;
  const struct {
    const char* name;
    std::vector<std::string> lost;
    bool fromTheClock;  // both lost: the node's files know no serial any more
  } cases[] = {
      {"fileroll.msgid lost", {testing::kNodeSerials}, false},
      {"its copy lost", {kNodeSerialCopy}, false},
      {"both lost", {testing::kNodeSerials, kNodeSerialCopy}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    MakePacketNode(env, {});
    env.SetTime(start);
    // Runs in one second: the serials pass the clock.
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(RunNode(env).exitCode, 0);
      testing::ArriveTics(env, 2 + i, 1);
    }
    const std::uint32_t last = SecondsSince1970(start) + 2;
    ASSERT_EQ(env.ReadFile(testing::kNodeSerials), std::to_string(last) + "\r\n");
    for (const std::string& path : c.lost) ASSERT_TRUE(env.RemoveFile(path).ok());
    env.SetTime(back);
    const std::vector<std::string> before = PktDirNames(env, ".pkt");
    ASSERT_EQ(RunNode(env).exitCode, 0);
    const std::uint32_t serial = PostedSerial(env, before).value_or(0);
    EXPECT_EQ(serial, c.fromTheClock ? SecondsSince1970(back) : last + 1);
    for (const char* path : {testing::kNodeSerials, kNodeSerialCopy}) {
      EXPECT_EQ(env.ReadFile(path), std::to_string(serial) + "\r\n") << path;
    }
  }
}

TEST(PacketSerials, SerialsNeverComeRoundPastFfffffffTheRunFailsInstead) {
  const LocalTime now{2024, 3, 6, 9, 5, 7, 3, 60};
  const LocalTime past2106{2107, 1, 1, 0, 0, 0, 6, 0};
  const struct {
    const char* name;
    std::string serials, copy;  // the files' bytes; empty: none
    bool inParts;               // a post of several messages
    LocalTime time;
    bool posted;  // with the serial ffffffff; else the run fails
  } cases[] = {
      {"ffffffff is the last serial", "4294967294\r\n", "", false, now, true},
      {"the last one used", "4294967295\r\n", "", false, now, false},
      {"the copy at the last one", "1700000000\r\n", "4294967295\r\n", false, now, false},
      {"one serial left for a post in parts", "4294967294\r\n", "", true, now, false},
      {"a clock past the year 2106", "", "", false, past2106, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    testing::PacketNodeShape shape;
    if (c.inParts) {
      shape.newTics = 40;
      shape.msgSize = "4096";
    }
    MakePacketNode(env, shape);
    env.SetTime(c.time);
    if (!c.serials.empty()) env.WriteFile(testing::kNodeSerials, c.serials);
    if (!c.copy.empty()) env.WriteFile(kNodeSerialCopy, c.copy);
    const testing::NodeRun run = RunNode(env);
    if (c.posted) {
      ASSERT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_EQ(PostedSerial(env, {}), 0xFFFFFFFFu);
      EXPECT_EQ(PktDirNames(env, ".pkt"), std::vector<std::string>{"ffffffff.pkt"});
      EXPECT_EQ(env.ReadFile(testing::kNodeSerials), "4294967295\r\n");
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "fileroll: /node/fileroll.msgid: no message serial is left\n");
    EXPECT_EQ(env.Names(kNodePktDir), std::vector<std::string>{});
    EXPECT_FALSE(env.Exists(testing::kNodeReport));
    EXPECT_EQ(env.ReadFile(testing::kNodeSeen).value_or(""), "");
    EXPECT_EQ(env.ReadFile(testing::kNodeSerials).value_or(""), c.serials);
    EXPECT_EQ(env.ReadFile(kNodeSerialCopy).value_or(""), c.copy);
  }
}

TEST(PacketSerials, ASerialFileThatCannotBeReadFailsTheRunBeforeAnythingIsPosted) {
  for (const std::string path : {testing::kNodeSerials, kNodeSerialCopy}) {
    for (const std::string serials : {"", "not a number\r\n", "-5\r\n", "4294967296\r\n"}) {
      SCOPED_TRACE(path + " holding \"" + serials + "\"");
      FakeEnv env;
      MakePacketNode(env, {});
      env.WriteFile(path, serials);
      const testing::NodeRun run = RunNode(env);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.errors, "fileroll: " + path + ": no message serial in it\n");
      EXPECT_EQ(env.Names(kNodePktDir), std::vector<std::string>{});
      EXPECT_EQ(env.ReadFile(path), serials);
    }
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
