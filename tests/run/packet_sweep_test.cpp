// The post into an echo (and, on a node with announce groups, into each
// group's echo and netmail), swept on nodes of several shapes: the machine
// stopped after every call a run makes, every call failed in turn, and the
// process killed after every call with a tosser taking the packets between
// runs.
// Whatever happens, once the next undisturbed runs are done every TIC is in
// exactly one message of the packets in PKTDIR, no staged packet and no
// journal is left, and the seen-list holds each TIC once. A failure before
// the run's seen-list append posts none of its TICs and leaves the
// seen-list as the run found it; one after it (the packet not yet in place)
// leaves the report and the seen-list as committed, and the next run puts
// the packet in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "packet_node.h"
#include "sweep_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::Disturbance;
using testing::FakeEnv;
using testing::kNodeJournal;
using testing::kNodeReport;
using testing::kNodeSeen;
using testing::Lines;
using testing::NodeRun;
using testing::PacketNodeShape;
using testing::PktDirNames;
using testing::RunNode;
using How = Disturbance::How;

// What the node went through before the swept run.
enum class Before : std::uint8_t {
  kNothing,   // no run yet
  kPosted,    // a run that posted its report
  kAppended,  // a run killed once its seen-list append was on disk, before its packet got its .pkt name
};

struct Shape {
  const char* name;
  PacketNodeShape node;
  Before before = Before::kNothing;
  int arrived = 0;      // new TICs that came after that run
  bool posting = true;  // PKTDIR still set for the swept run
  unsigned cores = 1;
  // The run that finishes a post this run left under way is swept too, at
  // each of its calls: a sweep per call of this run.
  bool nextRunSwept = true;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// With two cores the TICs are read on threads in batches of 64 (more than
// 64 to read make two), the seen-list beside them, and FilesPath is listed
// beside both.
const Shape kShapes[] = {
    {"view 0", {.view = 0, .seen = Lines({"OLD", "OTHER"})}},
    {"view 1", {.view = 1, .seen = Lines({"OLD"}) + "\x1A"}},
    {"view 2, a last line without its end", {.view = 2, .seen = Lines({"OLD"}) + "UNENDED"}},
    {"view 3, marks inside and after", {.view = 3, .seen = "OLD\r\n\x1A" "BEHIND\r\n\x1A\x1A"}},
    {"no seen-list yet", {.view = 1}},
    {"split into parts", {.seen = Lines({"OLD"}), .newTics = 40, .msgSize = "4096"}},
    {"nothing new but a hidden TIC", {.seen = Lines({"OLD"}), .newTics = 0}},
    {"renamed in two steps", {.seen = Lines({"OLD"}), .renameInTwoSteps = true}},
    {"a second run after a post", {.seen = Lines({"OLD"})}, Before::kPosted, 2},
    {"three groups: two echoes and a netmail", {.seen = Lines({"OLD"}), .groups = true}},
    {"three groups, no seen-list yet, split into parts", {.newTics = 24, .msgSize = "4096", .groups = true}},
    {"three groups, after a kill between the append and the packet's name", {.seen = Lines({"OLD"}), .groups = true},
     Before::kAppended, 2, true, 1, false},
    // The swept run finishes the killed run's post first: the rows above
    // already sweep a run that finishes a post from every state.
    {"after a kill between the append and the packet's name", {.seen = Lines({"OLD"})}, Before::kAppended, 2,
     true, 1, false},
    {"after a kill between the append and the packet's name, PKTDIR taken out since", {.seen = Lines({"OLD"})},
     Before::kAppended, 0, false},
// Under Wine, where the Windows build's tests run, a thread takes
// milliseconds to start: the rows on two cores run on POSIX builds only.
#if !defined(_WIN32)
    {"two cores, two batches of TICs, split into parts",
     {.seen = Lines({"OLD", "GONE1", "GONE2", "GONE3"}), .newTics = 63, .msgSize = "8192"}, Before::kNothing, 0,
     true, 2, false},
    {"two cores, after a kill between the append and the packet's name", {.seen = Lines({"OLD", "GONE1"})},
     Before::kAppended, 2, true, 2, false},
#endif
};

std::string BaseOf(const std::string& file) { return file.substr(0, file.find('.')); }

// The files whose TICs the echo must carry once, and those it must never.
std::vector<std::string> Announced(const Shape& shape) {
  std::vector<std::string> files;
  for (int i = 0; i < shape.node.newTics + shape.arrived; ++i) files.push_back(testing::NewFileName(i));
  if (shape.node.seen.find("OLD") == std::string::npos) files.push_back("OLD.ZIP");
  return files;
}
const char* const kNeverAnnounced[] = {"SECRET.ZIP", "LATE.ZIP"};

bool InNodelist(const std::string& file) { return file.starts_with("NEW") && std::stoi(file.substr(3, 4)) % 2 == 0; }

// Where the node posts, and which files each audience takes.
struct Audience {
  std::string name;
  bool (*takes)(const std::string& file);
};
std::vector<Audience> Audiences(const Shape& shape) {
  std::vector<Audience> audiences{{"AREA:NEWFILES", [](const std::string&) { return true; }}};
  if (!shape.node.groups) return audiences;
  audiences.push_back({"AREA:NODES.FILES", InNodelist});
  audiences.push_back({"AREA:TOOLS.FILES", [](const std::string& file) { return !InNodelist(file); }});
  audiences.push_back({std::string("netmail to ") + testing::kPointName, [](const std::string&) { return true; }});
  return audiences;
}

// The report files of the node.
std::vector<std::string> Reports(const Shape& shape) {
  if (!shape.node.groups) return {kNodeReport};
  return {kNodeReport, testing::kNodesReport, testing::kPointReport};
}

// The node as the swept run finds it.
void Prepare(FakeEnv& env, const Shape& shape) {
  env.SetCores(shape.cores);
  MakePacketNode(env, shape.node);
  if (shape.before == Before::kPosted) {
    const NodeRun run = RunNode(env);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
  }
  if (shape.before == Before::kAppended) {
    // The commit's sync is the first of the seen-list in that run.
    testing::RunDisturbed(env, testing::StoppedAfter({FakeEnv::CallKind::kSync, kNodeSeen, 1}),
                          [&env] { RunNode(env); });
    EXPECT_TRUE(env.Exists(kNodeJournal));
    EXPECT_EQ(PktDirNames(env, ".fileroll").size(), 1u);
    EXPECT_EQ(PktDirNames(env, ".pkt"), std::vector<std::string>{});
  }
  testing::ArriveTics(env, shape.node.newTics, shape.arrived);
  if (!shape.posting) WriteNodeSettings(env, shape.node, false);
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
  for (const Audience& audience : Audiences(shape)) {
    const std::vector<testing::FtnMessage> its = testing::To(messages, audience.name);
    for (const std::string& file : files) {
      EXPECT_EQ(testing::LinesWith(its, file), audience.takes(file) ? 1u : 0u) << file << " in " << audience.name;
    }
  }
  for (const std::string& file : files) EXPECT_EQ(testing::SeenCount(env, BaseOf(file)), 1u) << file;
  for (const char* never : kNeverAnnounced) EXPECT_EQ(testing::LinesWith(messages, never), 0u);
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

bool OneLine(const std::string& errors) {
  return errors.starts_with("fileroll: ") && errors.find('\n') == errors.size() - 1;
}

// What a run found on the node.
struct Found {
  std::string seen;
  std::optional<std::string> journal;
  std::vector<std::string> staged;
  std::vector<std::string> unrecorded;  // of the announced files: those the run is to post
  std::vector<std::optional<std::string>> reports;  // of Reports(shape)
};

// The journal's mark of a post whose append is committed, its packet being
// put in place.
constexpr char kDeliveringMark[] = "\r\ndelivering\r\n";

bool Delivering(const std::optional<std::string>& journal) {
  return journal && journal->find(kDeliveringMark) != std::string::npos;
}

// Whether `journal` is the post of the journal a run found: as found, or
// marked delivering by a run that went on to finish it.
bool FoundPost(const std::optional<std::string>& journal, const Found& found) {
  if (journal == found.journal) return true;
  if (!journal || !found.journal || !Delivering(journal)) return false;
  std::string staged = *journal;
  staged.replace(staged.find(kDeliveringMark), std::strlen(kDeliveringMark), "\r\nstaged\r\n");
  return staged == *found.journal;
}

Found Look(const FakeEnv& env, const Shape& shape) {
  Found found{env.ReadFile(kNodeSeen).value_or(""), env.ReadFile(kNodeJournal), PktDirNames(env, ".fileroll"), {}, {}};
  for (const std::string& report : Reports(shape)) found.reports.push_back(env.ReadFile(report));
  for (const std::string& file : Announced(shape)) {
    if (testing::SeenCount(env, BaseOf(file)) == 0) found.unrecorded.push_back(file);
  }
  return found;
}

// A failed run that had not appended: no report, the seen-list as found,
// none of its own TICs posted, nothing of its own staged or journalled (it
// may have finished the post it found).
// A group's report is known once the settings are read: a run that fails
// before may leave the old one.
void ExpectNothingOfItsOwn(const FakeEnv& env, const Shape& shape, const Found& found) {
  EXPECT_FALSE(env.Exists(kNodeReport)) << "a report was left";
  for (std::size_t i = 1; i < Reports(shape).size(); ++i) {
    const std::optional<std::string> report = env.ReadFile(Reports(shape)[i]);
    if (report) {
      EXPECT_EQ(report, found.reports[i]) << "a report of its own was left: " << Reports(shape)[i];
    }
  }
  EXPECT_EQ(env.ReadFile(kNodeSeen).value_or(""), found.seen);
  const std::vector<testing::FtnMessage> messages = testing::PostedMessages(env);
  for (const std::string& file : found.unrecorded) {
    EXPECT_EQ(testing::LinesWith(messages, file), 0u) << file << " posted by a run that failed";
  }
  for (const std::string& staged : PktDirNames(env, ".fileroll")) {
    EXPECT_NE(std::find(found.staged.begin(), found.staged.end(), staged), found.staged.end())
        << staged << " staged by a run that failed";
  }
  if (env.Exists(kNodeJournal)) {
    EXPECT_TRUE(FoundPost(env.ReadFile(kNodeJournal), found)) << "a journal of its own: " << *env.ReadFile(kNodeJournal);
  }
}

struct Replayed {
  NodeRun run;  // the last run's
  bool reached = true;               // its disturbed call came
  std::vector<FakeEnv::Call> calls;  // the calls it made
  Found found;                       // what it found
};

// The node prepared afresh and run once per disturbance, in turn.
Replayed Replay(FakeEnv& env, const Shape& shape, const std::vector<Disturbance>& runs) {
  Prepare(env, shape);
  Replayed last;
  for (const Disturbance& d : runs) {
    last.found = Look(env, shape);
    last.reached = testing::RunDisturbed(env, d, [&] { last.run = RunNode(env); }, &last.calls);
  }
  return last;
}

struct Undisturbed {
  std::vector<FakeEnv::Call> calls;
  std::vector<std::optional<std::string>> reports;  // of Reports(shape)
  std::string seen;
  bool posts = false;  // it posts TICs of its own
};

Undisturbed MeasureUndisturbed(const Shape& shape) {
  FakeEnv env;
  const Replayed run = Replay(env, shape, {Disturbance{}});
  EXPECT_EQ(run.run.exitCode, 0) << run.run.errors;
  ExpectPostedOnce(env, shape);
  std::vector<std::optional<std::string>> reports;
  for (const std::string& report : Reports(shape)) reports.push_back(env.ReadFile(report));
  return Undisturbed{run.calls, reports, env.ReadFile(kNodeSeen).value_or(""),
                     shape.posting && !run.found.unrecorded.empty()};
}

Disturbance Planned(How how, const FakeEnv::Call& call, int fault) {
  return how == How::kStop ? testing::StoppedAfter(call) : testing::Failing(call, fault);
}

// The run after one disturbed by `first` is itself disturbed at each of its
// calls in turn (stopped, or failed with `fault`); undisturbed runs then
// post every TIC once. A failed run leaves the seen-list as it found it.
// Returns the runs made; `failed` counts those that failed.
std::size_t SweepNextRun(const Shape& shape, const Disturbance& first, How how, int fault, std::size_t* failed) {
  FakeEnv measured;
  const std::vector<FakeEnv::Call> calls = Replay(measured, shape, {first, {}}).calls;
  for (const FakeEnv::Call& call : calls) {
    const Disturbance then = Planned(how, call, fault);
    SCOPED_TRACE("then the next run " + Describe(then));
    FakeEnv env;
    const Replayed next = Replay(env, shape, {first, then});
    if (how == How::kFail && next.run.exitCode != 0) {
      ++*failed;
      EXPECT_TRUE(OneLine(next.run.errors)) << next.run.errors;
      EXPECT_EQ(env.ReadFile(kNodeSeen).value_or(""), next.found.seen);
    }
    RunUndisturbed(env);
    ExpectPostedOnce(env, shape);
  }
  return calls.size();
}

class PacketSweep : public ::testing::TestWithParam<Shape> {};

TEST_P(PacketSweep, AStopAfterAnyCallThenUndisturbedRunsPostEveryTicExactlyOnce) {
  const Shape& shape = GetParam();
  // A power cut takes back a link not yet synced: a rename in two steps
  // leaves nothing a one-step rename does not (the kill sweep has it).
  if (shape.node.renameInTwoSteps) GTEST_SKIP() << "a power cut leaves what a one-step rename leaves";
  const Undisturbed undisturbed = MeasureUndisturbed(shape);
  std::size_t unreached = 0, midPost = 0, stopsInRecovery = 0, unused = 0;
  for (const FakeEnv::Call& call : undisturbed.calls) {
    const Disturbance stop = testing::StoppedAfter(call);
    SCOPED_TRACE(Describe(stop));
    FakeEnv env;
    const Replayed stopped = Replay(env, shape, {stop});
    unreached += stopped.reached ? 0 : 1;
    // A post of its own under way: not the journal the run found.
    const bool underWay = env.Exists(kNodeJournal) && !FoundPost(env.ReadFile(kNodeJournal), stopped.found);
    RunUndisturbed(env);
    ExpectPostedOnce(env, shape);
    if (!underWay) continue;
    ++midPost;
    // The next run finishes or undoes the post, and may be stopped too.
    if (shape.nextRunSwept) stopsInRecovery += SweepNextRun(shape, stop, How::kStop, 0, &unused);
  }
  std::printf("packet stop sweep: %zu stops (%zu after a call that did not come), %zu with a post under way, "
              "%zu more stops in the runs that finished those posts\n",
              undisturbed.calls.size(), unreached, midPost, stopsInRecovery);
  if (undisturbed.posts) {
    EXPECT_GT(midPost, 0u);
  }
}

// The faults of a full or failing disk.
const int kFaults[] = {EIO, ENOSPC};

TEST_P(PacketSweep, AFailedCallChangesNothingBeforeTheAppendAndDelaysOnlyThePacketAfterIt) {
  const Shape& shape = GetParam();
  const Undisturbed undisturbed = MeasureUndisturbed(shape);
  std::size_t runs = 0, unreached = 0, failedBefore = 0, failedAfter = 0, recoveryRuns = 0, failedInRecovery = 0;
  for (const FakeEnv::Call& call : undisturbed.calls) {
    for (const int fault : kFaults) {
      const Disturbance failing = testing::Failing(call, fault);
      SCOPED_TRACE(Describe(failing));
      FakeEnv env;
      const Replayed failed = Replay(env, shape, {failing});
      ++runs;
      unreached += failed.reached ? 0 : 1;
      const std::string seen = env.ReadFile(kNodeSeen).value_or("");
      if (failed.run.exitCode == 0) {
        EXPECT_EQ(failed.run.errors, "");
        ExpectPostedOnce(env, shape);
        continue;
      }
      ASSERT_EQ(failed.run.exitCode, 1);
      EXPECT_TRUE(OneLine(failed.run.errors)) << failed.run.errors;
      if (seen == failed.found.seen) {
        ++failedBefore;
        ExpectNothingOfItsOwn(env, shape, failed.found);
        RunUndisturbed(env);
        ExpectPostedOnce(env, shape);
        continue;
      }
      // After the commit point: the run is done but for its packet.
      ++failedAfter;
      EXPECT_TRUE(failed.run.errors.starts_with("fileroll: cannot post ")) << failed.run.errors;
      for (std::size_t i = 0; i < Reports(shape).size(); ++i) {
        EXPECT_EQ(env.ReadFile(Reports(shape)[i]), undisturbed.reports[i]) << Reports(shape)[i];
      }
      EXPECT_EQ(seen, undisturbed.seen);
      RunUndisturbed(env);
      ExpectPostedOnce(env, shape);
      // The run that puts the packet in place may fail too, at any call.
      if (shape.nextRunSwept) recoveryRuns += SweepNextRun(shape, failing, How::kFail, fault, &failedInRecovery);
    }
  }
  std::printf("packet fault sweep: %zu runs (%zu with a call that did not come); %zu failed before the seen-list "
              "was appended, %zu after it (cannot post); %zu runs finishing those, %zu of them failed too\n",
              runs, unreached, failedBefore, failedAfter, recoveryRuns, failedInRecovery);
  EXPECT_GT(failedBefore, 0u);
  if (undisturbed.posts) {
    EXPECT_GT(failedAfter, 0u);
  }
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

// One run so disturbed (undisturbed, it must succeed); then the tosser takes
// the packets, unless a rename was left half done. Returns whether the
// tosser waited; `calls` gets the calls the run made.
bool TossedRun(FakeEnv& env, const Disturbance& d, std::vector<testing::FtnMessage>* tossed,
               std::vector<FakeEnv::Call>* calls = nullptr) {
  NodeRun run;
  testing::RunDisturbed(env, d, [&] { run = RunNode(env); }, calls);
  if (d.how == How::kNone) {
    EXPECT_EQ(run.exitCode, 0) << run.errors;
  }
  const bool wait = HalfRenamed(env);
  if (!wait) Toss(env, tossed);
  return wait;
}

struct KilledTwice {
  bool waited = false;      // the tosser waited after the first run
  bool delivering = false;  // the first run left its packet being delivered
  std::vector<FakeEnv::Call> next;  // the calls the second run made
};

// The node run disturbed by `first`, then by `then`, the tosser after each;
// then undisturbed runs, tossed too, post every TIC once.
KilledTwice KillTwice(const Shape& shape, const Disturbance& first, const Disturbance& then) {
  FakeEnv env;
  Prepare(env, shape);
  std::vector<testing::FtnMessage> tossed;
  KilledTwice killed;
  killed.waited = TossedRun(env, first, &tossed);
  killed.delivering = Delivering(env.ReadFile(kNodeJournal));
  TossedRun(env, then, &tossed, &killed.next);
  for (int run = 0; run < 2 && env.Exists(kNodeJournal); ++run) TossedRun(env, {}, &tossed);
  ExpectPostedOnce(env, shape, std::move(tossed));
  return killed;
}

// A kill keeps what a power cut loses (a rename not yet synced, both names
// of a rename in two steps), and the tosser may take a packet before the
// next run: each TIC still reaches the echo once, also when the run that
// finishes a post being delivered is killed too. On a file system that
// renames in two steps one gap stays open (see packet_post.h): killed
// between the link and the unlink, with the tosser taking the .pkt before a
// run removes the staged name, the packet goes twice; while a packet has
// both names the tosser waits.
TEST_P(PacketSweep, AKillAfterAnyCallWithATosserTakingPacketsBetweenRunsPostsEveryTicOnce) {
  const Shape& shape = GetParam();
  const Undisturbed undisturbed = MeasureUndisturbed(shape);
  std::size_t waited = 0, delivering = 0, killsInRecovery = 0;
  for (const FakeEnv::Call& call : undisturbed.calls) {
    const Disturbance kill = testing::KilledAfter(call);
    SCOPED_TRACE(Describe(kill));
    const KilledTwice killed = KillTwice(shape, kill, {});
    waited += killed.waited ? 1 : 0;
    if (!killed.delivering) continue;
    ++delivering;
    if (!shape.nextRunSwept) continue;
    for (const FakeEnv::Call& next : killed.next) {
      const Disturbance then = testing::KilledAfter(next);
      SCOPED_TRACE("then the next run " + Describe(then));
      KillTwice(shape, kill, then);
      ++killsInRecovery;
    }
  }
  std::printf("packet kill sweep with a tosser: %zu kills, %zu of them with the tosser waiting (a rename in two "
              "steps), %zu with the packet being delivered, %zu more kills in the runs that finished those\n",
              undisturbed.calls.size(), waited, delivering, killsInRecovery);
  if (undisturbed.posts) {
    EXPECT_GT(delivering, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PacketSweep, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return testing::TestName(info.param.name); });

}  // namespace
}  // namespace fileroll
