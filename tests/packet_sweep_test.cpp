// The post into an echo, with the machine stopped after every call a run
// makes and with every call failed in turn. Whatever happens, once the next
// undisturbed runs are done every new TIC is in exactly one message of the
// packets in PKTDIR, no staged packet and no journal is left, and the
// seen-list holds each TIC once. A failure before the seen-list is appended
// changes nothing; one after it (the packet not yet in place) leaves the
// report and the seen-list as committed, and the next run puts the packet
// in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "packet_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::kNodeJournal;
using testing::kNodeReport;
using testing::kNodeSeen;
using testing::NodeRun;
using testing::PacketNodeShape;
using testing::PktDirNames;
using testing::RunNode;

struct Shape {
  const char* name;
  PacketNodeShape node;
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"view 0", {0, testing::Lines({"OLD", "OTHER"}), 2, ""}},
      {"view 1", {1, testing::Lines({"OLD"}) + "\x1A", 2, ""}},
      {"view 2, a last line without its end", {2, testing::Lines({"OLD"}) + "UNENDED", 2, ""}},
      {"view 3, marks inside and after", {3, "OLD\r\n\x1A" "BEHIND\r\n\x1A\x1A", 2, ""}},
      {"no seen-list yet", {1, "", 2, ""}},
      {"split into parts", {1, testing::Lines({"OLD"}), 40, "4096"}},
      {"nothing new but a hidden TIC", {1, testing::Lines({"OLD"}), 0, ""}},
      {"renamed in two steps", {1, testing::Lines({"OLD"}), 2, "", true, true}},
  };
  return shapes;
}

FakeEnv::CallKind KindOf(const FakeEnv& env, std::size_t n) { return env.calls()[n - 1].kind; }

std::string CallName(const FakeEnv& env, std::size_t n) {
  return std::to_string(n) + " (" + std::string(testing::Name(KindOf(env, n))) + " " + env.calls()[n - 1].path + ")";
}

// The files each TIC of the node announces that the echo must carry once,
// and those it must never carry.
std::vector<std::string> Announced(const Shape& shape) {
  std::vector<std::string> files;
  for (int i = 0; i < shape.node.newTics; ++i) files.push_back(testing::NewFileName(i));
  if (shape.node.seen.find("OLD") == std::string::npos) files.push_back("OLD.ZIP");
  return files;
}

// Every announced file in exactly one message line, each message with its
// own MSGID, nothing staged, no journal, every TIC recorded once.
// `tossed`: the messages of the packets a tosser took from PKTDIR.
void ExpectPostedOnce(const FakeEnv& env, const Shape& shape, std::vector<testing::FtnMessage> tossed = {}) {
  EXPECT_EQ(PktDirNames(env, ".fileroll"), std::vector<std::string>{}) << "a staged packet is left";
  EXPECT_FALSE(env.Exists(kNodeJournal)) << "a journal is left";
  const std::vector<std::string> files = Announced(shape);
  if (files.empty()) {
    EXPECT_EQ(PktDirNames(env, ""), std::vector<std::string>{}) << "a packet with nothing new";
    EXPECT_EQ(tossed.size(), 0u) << "a packet with nothing new";
  }
  std::vector<testing::FtnMessage> messages = std::move(tossed);
  for (testing::FtnMessage& m : testing::PostedMessages(env)) messages.push_back(std::move(m));
  for (const std::string& file : files) {
    EXPECT_EQ(testing::LinesWith(messages, file), 1u) << file;
    EXPECT_EQ(testing::SeenCount(env, file.substr(0, file.find('.'))), 1u) << file;
  }
  for (const char* never : {"SECRET.ZIP", "LATE.ZIP"}) EXPECT_EQ(testing::LinesWith(messages, never), 0u);
  std::set<std::string> msgids;
  for (const testing::FtnMessage& m : messages) msgids.insert(testing::Msgid(m));
  EXPECT_EQ(msgids.size(), messages.size()) << "a MSGID is used twice";
  EXPECT_EQ(msgids.count(""), 0u);
}

// The runs a sysop's cron makes next, undisturbed: one, and another when a
// journal is still there.
void RunUndisturbed(FakeEnv& env) {
  for (int run = 0; run < 2 && (run == 0 || env.Exists(kNodeJournal)); ++run) {
    const NodeRun next = RunNode(env);
    ASSERT_EQ(next.exitCode, 0) << next.errors;
  }
}

struct Undisturbed {
  std::size_t calls = 0;
  std::string report;
  std::string seen;
};

Undisturbed MeasureUndisturbed(const Shape& shape) {
  FakeEnv env;
  MakePacketNode(env, shape.node);
  const NodeRun run = RunNode(env);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  ExpectPostedOnce(env, shape);
  return Undisturbed{env.calls().size(), env.ReadFile(kNodeReport).value_or(""),
                     env.ReadFile(kNodeSeen).value_or("")};
}

bool OneLine(const std::string& errors) {
  return errors.starts_with("fileroll: ") && errors.find('\n') == errors.size() - 1;
}

// What befalls one run: nothing, a stop after its call `stopAfter` (then
// the power cut's loss of what was not synced), or its call `failing`
// failing with `fault`. Calls are counted from 1 in each run.
struct Disturbance {
  std::size_t stopAfter = 0;
  std::size_t failing = 0;
  int fault = 0;
  bool killed = false;  // the stop is a kill: what the run wrote stays
};

struct Replayed {
  NodeRun run;             // the last run's
  std::size_t calls = 0;   // the calls the last run made
  std::string seenBefore;  // the seen-list before the last run
};

// The node made afresh and run once per disturbance, in turn.
Replayed Replay(FakeEnv& env, const Shape& shape, const std::vector<Disturbance>& runs) {
  MakePacketNode(env, shape.node);
  Replayed last;
  for (const Disturbance& d : runs) {
    const std::size_t before = env.calls().size();
    last.seenBefore = env.ReadFile(kNodeSeen).value_or("");
    if (d.stopAfter > 0) env.CrashAfter(before + d.stopAfter);
    if (d.failing > 0) env.FailCall(before + d.failing, d.fault);
    last.run = RunNode(env);
    last.calls = env.calls().size() - before;
    if (d.stopAfter > 0) d.killed ? env.Restart() : env.Recover();
  }
  return last;
}

std::string Describe(const Disturbance& d) {
  if (d.stopAfter > 0) return "stopped after call " + std::to_string(d.stopAfter);
  return "call " + std::to_string(d.failing) + " failing with " + std::to_string(d.fault);
}

// The run after one disturbed by `first` is itself disturbed by `how` at
// each of its calls in turn; undisturbed runs then post every TIC once. A
// failed run leaves the seen-list as it found it. Returns the runs made;
// `failed` counts those that failed.
std::size_t SweepNextRun(const Shape& shape, const Disturbance& first, Disturbance how, std::size_t* failed) {
  FakeEnv measured;
  const std::size_t calls = Replay(measured, shape, {first, {}}).calls;
  for (std::size_t m = 1; m <= calls; ++m) {
    (how.stopAfter > 0 ? how.stopAfter : how.failing) = m;
    SCOPED_TRACE("then the next run " + Describe(how));
    FakeEnv env;
    const Replayed next = Replay(env, shape, {first, how});
    if (how.failing > 0 && next.run.exitCode != 0) {
      ++*failed;
      EXPECT_TRUE(OneLine(next.run.errors)) << next.run.errors;
      EXPECT_EQ(env.ReadFile(kNodeSeen).value_or(""), next.seenBefore);
    }
    RunUndisturbed(env);
    ExpectPostedOnce(env, shape);
  }
  return calls;
}

TEST(PacketSweep, AStopAfterAnyCallThenUndisturbedRunsPostEveryTicExactlyOnce) {
  std::size_t calls = 0, stops = 0, midPost = 0, stopsInRecovery = 0, unused = 0;
  for (const Shape& shape : Shapes()) {
    // A power cut takes back a link not yet synced: a rename in two steps
    // leaves nothing a one-step rename does not (the kill sweep has it).
    if (shape.node.renameInTwoSteps) continue;
    SCOPED_TRACE(shape.name);
    const Undisturbed undisturbed = MeasureUndisturbed(shape);
    calls += undisturbed.calls;
    for (std::size_t n = 1; n <= undisturbed.calls; ++n) {
      const Disturbance stop{.stopAfter = n};
      SCOPED_TRACE(Describe(stop));
      FakeEnv env;
      Replay(env, shape, {stop});
      ++stops;
      const bool underWay = env.Exists(kNodeJournal);
      RunUndisturbed(env);
      ExpectPostedOnce(env, shape);
      if (!underWay) continue;
      // The next run finishes or undoes the post, and may be stopped too.
      ++midPost;
      stopsInRecovery += SweepNextRun(shape, stop, Disturbance{.stopAfter = 1}, &unused);
    }
  }
  std::printf("packet stop sweep: %zu calls in the undisturbed runs, %zu stops, %zu of them with a post "
              "under way, %zu more stops in the runs that finished those posts\n",
              calls, stops, midPost, stopsInRecovery);
  EXPECT_GT(midPost, 0u);
}

// The faults of a full or failing disk.
const int kFaults[] = {EIO, ENOSPC};

TEST(PacketSweep, AFailedCallChangesNothingBeforeTheAppendAndDelaysOnlyThePacketAfterIt) {
  std::size_t runs = 0, failedBefore = 0, failedAfter = 0, recoveryRuns = 0, failedInRecovery = 0;
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Undisturbed undisturbed = MeasureUndisturbed(shape);
    for (std::size_t n = 1; n <= undisturbed.calls; ++n) {
      for (const int fault : kFaults) {
        const Disturbance failing{.failing = n, .fault = fault};
        FakeEnv env;
        const NodeRun run = Replay(env, shape, {failing}).run;
        SCOPED_TRACE(Describe(failing) + ": " + CallName(env, n));
        ++runs;
        const std::string seen = env.ReadFile(kNodeSeen).value_or("");
        if (run.exitCode == 0) {
          EXPECT_EQ(run.errors, "");
          ExpectPostedOnce(env, shape);
          continue;
        }
        ASSERT_EQ(run.exitCode, 1);
        EXPECT_TRUE(OneLine(run.errors)) << run.errors;
        if (seen == shape.node.seen) {
          ++failedBefore;
          EXPECT_FALSE(env.Exists(kNodeReport)) << "a report was left";
          EXPECT_EQ(PktDirNames(env, ""), std::vector<std::string>{}) << "a packet was left";
          EXPECT_FALSE(env.Exists(kNodeJournal));
          RunUndisturbed(env);
          ExpectPostedOnce(env, shape);
          continue;
        }
        // After the commit point: the run is done but for its packet.
        ++failedAfter;
        EXPECT_TRUE(run.errors.starts_with("fileroll: cannot post ")) << run.errors;
        EXPECT_EQ(env.ReadFile(kNodeReport), undisturbed.report);
        EXPECT_EQ(seen, undisturbed.seen);
        RunUndisturbed(env);
        ExpectPostedOnce(env, shape);
        // The run that puts the packet in place may fail too, at any call.
        recoveryRuns += SweepNextRun(shape, failing, Disturbance{.failing = 1, .fault = fault}, &failedInRecovery);
      }
    }
  }
  std::printf("packet fault sweep: %zu runs; %zu failed before the seen-list was appended, %zu after it "
              "(cannot post); %zu runs finishing those, %zu of them failed too\n",
              runs, failedBefore, failedAfter, recoveryRuns, failedInRecovery);
  EXPECT_GT(failedBefore, 0u);
  EXPECT_GT(failedAfter, 0u);
}

// A tosser takes every packet from PKTDIR, as it does on each toss.
void Toss(FakeEnv& env, std::vector<testing::FtnMessage>* tossed) {
  for (const std::string& name : PktDirNames(env, ".pkt")) {
    const auto packet = testing::ReadPacket(env.ReadFile(testing::kNodePktDir + name).value_or(""));
    EXPECT_TRUE(packet.has_value()) << name << " is no whole packet";
    if (packet) tossed->insert(tossed->end(), packet->begin(), packet->end());
    EXPECT_TRUE(env.RemoveFile(testing::kNodePktDir + name).ok());
  }
}

// Whether a staged packet is also a .pkt: a rename in two steps cut
// between them (see the test below).
bool HalfRenamed(FakeEnv& env) {
  for (const std::string& staged : PktDirNames(env, ".fileroll")) {
    for (const std::string& packet : PktDirNames(env, ".pkt")) {
      bool same = false;
      if (env.SameFile(testing::kNodePktDir + staged, testing::kNodePktDir + packet, &same).ok() && same) return true;
    }
  }
  return false;
}

// One run, killed after its call `n` (0: left alone, and it must succeed);
// then the tosser takes the packets, unless a rename was left half done
// (`*waited`). Returns the calls the run made.
std::size_t TossedRun(FakeEnv& env, std::size_t n, std::vector<testing::FtnMessage>* tossed,
                      bool* waited = nullptr) {
  const std::size_t before = env.calls().size();
  if (n > 0) env.CrashAfter(before + n);
  const NodeRun run = RunNode(env);
  const std::size_t made = env.calls().size() - before;
  if (n > 0) env.Restart();
  else EXPECT_EQ(run.exitCode, 0) << run.errors;
  const bool wait = HalfRenamed(env);
  if (waited != nullptr) *waited = wait;
  if (!wait) Toss(env, tossed);
  return made;
}

// The node run killed after call `n`, and its next run after call `m` (0:
// not), the tosser between them; then undisturbed runs post every TIC once.
// Returns the calls the second run made.
std::size_t KillTwice(const Shape& shape, std::size_t n, std::size_t m, bool* waited) {
  FakeEnv env;
  MakePacketNode(env, shape.node);
  std::vector<testing::FtnMessage> tossed;
  TossedRun(env, n, &tossed, waited);
  const std::size_t made = TossedRun(env, m, &tossed);
  for (int run = 0; run < 2 && env.Exists(kNodeJournal); ++run) TossedRun(env, 0, &tossed);
  ExpectPostedOnce(env, shape, std::move(tossed));
  return made;
}

// A kill keeps what a power cut loses (a rename not yet synced, both names
// of a rename in two steps), and the tosser may take a packet before the
// next run: each TIC still reaches the echo once, also when the run that
// finishes a post being delivered is killed too. On a file system that
// renames in two steps one gap stays open (see packet_post.h): killed
// between the link and the unlink, with the tosser taking the .pkt before a
// run removes the staged name, the packet goes twice; while a packet has
// both names the tosser waits.
TEST(PacketSweep, AKillAfterAnyCallWithATosserTakingPacketsBetweenRunsPostsEveryTicOnce) {
  std::size_t kills = 0, open = 0, delivering = 0, killsInRecovery = 0;
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const std::size_t calls = MeasureUndisturbed(shape).calls;
    for (std::size_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed after call " + std::to_string(n));
      bool waited = false;
      const std::size_t next = KillTwice(shape, n, 0, &waited);
      ++kills;
      open += waited ? 1 : 0;
      FakeEnv probe;
      MakePacketNode(probe, shape.node);
      std::vector<testing::FtnMessage> ignored;
      TossedRun(probe, n, &ignored);
      if (probe.ReadFile(kNodeJournal).value_or("").find("\r\ndelivering\r\n") == std::string::npos) continue;
      ++delivering;
      for (std::size_t m = 1; m <= next; ++m, ++killsInRecovery) {
        SCOPED_TRACE("then the next run after call " + std::to_string(m));
        KillTwice(shape, n, m, &waited);
      }
    }
  }
  std::printf("packet kill sweep with a tosser: %zu kills, %zu of them with the tosser waiting (a rename in two "
              "steps), %zu with the packet being delivered, %zu more kills in the runs that finished those\n",
              kills, open, delivering, killsInRecovery);
  EXPECT_GT(delivering, 0u);
}

}  // namespace
}  // namespace fileroll
