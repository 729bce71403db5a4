// A run posts its report with the time of the node's clock: the zone's
// offset from UTC goes into the messages as the node's clock gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packet_node.h"

namespace fileroll {
namespace {

using testing::FakeEnv;

TEST(PacketRun, TheMessagesCarryTheOffsetOfTheNodesClock) {
  const struct {
    int offsetMinutes;
    const char* kludge;
  } cases[] = {{180, "\x01TZUTC: 0300"}, {-330, "\x01TZUTC: -0530"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kludge);
    FakeEnv env;
    testing::MakePacketNode(env, {});
    env.SetTime(LocalTime{2024, 3, 6, 9, 5, 7, 3, c.offsetMinutes});
    const testing::NodeRun run = testing::RunNode(env);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<testing::FtnMessage> posted = testing::PostedMessages(env);
    ASSERT_EQ(posted.size(), 1u);
    const std::vector<std::string>& lines = posted[0].lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.kludge), 1);
  }
}

}  // namespace
}  // namespace fileroll
