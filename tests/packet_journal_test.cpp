// The journal a run writes before it appends the seen-list, and what the
// next run does with one that a killed run left: the packet goes in place
// when the seen-list holds the journal's append, and otherwise the append
// is cut back and the staged packet removed, so those TICs are reported
// again. A journal that cannot be read or does not fit the seen-list fails
// the run and is left, with everything else, as it was.
#include "run/journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "packet_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::kNodeJournal;
using testing::kNodePktDir;
using testing::kNodeReport;
using testing::kNodeSeen;
using testing::PktDirNames;

// A journal as a killed run leaves it: the staged packet, the name it is to
// get, the seen-list's length and where the append begins, the append.
const std::string kJournalText =
    "FILEROLL JOURNAL 1\r\n"
    "/node/pkt/0000abcd.fileroll\r\n"
    "0000abcd.pkt\r\n"
    "5\r\n"
    "5\r\n"
    "17\r\n"
    "NEW0000\r\nSECRET\r\n";

TEST(Journal, ReadsTheFormItIsWrittenIn) {
  const std::optional<Journal> journal = ParseJournal(kJournalText);
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->staged, "/node/pkt/0000abcd.fileroll");
  EXPECT_EQ(journal->packet, "0000abcd.pkt");
  EXPECT_EQ(journal->append.length, 5);
  EXPECT_EQ(journal->append.at, 5);
  EXPECT_EQ(journal->append.tail, "NEW0000\r\nSECRET\r\n");
  EXPECT_EQ(FormatJournal(*journal), kJournalText);
}

TEST(Journal, EveryTruncatedOrGarbledFormIsRefused) {
  for (std::size_t size = 0; size < kJournalText.size(); ++size) {
    EXPECT_FALSE(ParseJournal(kJournalText.substr(0, size)).has_value()) << "cut to " << size << " bytes";
  }
  const auto replaced = [](const std::string& from, const std::string& to) {
    std::string text = kJournalText;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"another version", replaced("JOURNAL 1", "JOURNAL 2")},
      {"no magic line", kJournalText.substr(kJournalText.find('/'))},
      {"LF line ends", replaced("fileroll\r\n0000abcd.pkt\r\n", "fileroll\n0000abcd.pkt\n")},
      {"a blank number", replaced("\r\n17\r\n", "\r\n\r\n")},
      {"a number with a sign", replaced("\r\n17\r\n", "\r\n+17\r\n")},
      {"a negative length", replaced("pkt\r\n5\r\n", "pkt\r\n-5\r\n")},
      {"a number with a blank", replaced("\r\n17\r\n", "\r\n17 \r\n")},
      {"a number with a letter", replaced("\r\n17\r\n", "\r\n1x\r\n")},
      {"a number too large", replaced("\r\n17\r\n", "\r\n99999999999999999999\r\n")},
      {"the append after the end", replaced("pkt\r\n5\r\n5\r\n", "pkt\r\n5\r\n6\r\n")},
      {"the append one byte short", kJournalText.substr(0, kJournalText.size() - 1)},
      {"a byte after the append", kJournalText + "X"},
      {"the count one too large", replaced("\r\n17\r\n", "\r\n18\r\n")},
      {"the count one too small", replaced("\r\n17\r\n", "\r\n16\r\n")},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseJournal(c.text).has_value()) << c.name;
}

constexpr char kStaged[] = "/node/pkt/0000abcd.fileroll";
constexpr char kPlaced[] = "/node/pkt/0000abcd.pkt";
const std::string kStagedBytes = "the killed run's packet";

// A node whose last run was killed with its post under way: the journal
// above, the staged packet, and the seen-list as the kill left it. The
// inbound has NEW0000, NEW0001 and the node's old TICs, or nothing.
void KilledMidPost(FakeEnv& env, const std::string& seen, bool emptyInbound = false,
                   const std::string& journal = kJournalText) {
  testing::PacketNodeShape shape;
  shape.seen = seen;
  shape.oldTics = !emptyInbound;
  shape.newTics = emptyInbound ? 0 : 2;
  MakePacketNode(env, shape);
  env.WriteFile(kNodeJournal, journal);
  env.WriteFile(kStaged, kStagedBytes);
}

// The messages of the packets this run wrote, not the killed run's.
std::vector<testing::FtnMessage> PostedNow(const FakeEnv& env) {
  std::vector<testing::FtnMessage> messages;
  for (const std::string& name : PktDirNames(env, ".pkt")) {
    if (name == "0000abcd.pkt") continue;
    const auto packet = testing::ReadPacket(env.ReadFile(kNodePktDir + name).value_or(""));
    EXPECT_TRUE(packet.has_value()) << name;
    if (packet) messages.insert(messages.end(), packet->begin(), packet->end());
  }
  return messages;
}

TEST(JournalRecovery, RollsForwardWhenTheSeenListHoldsTheAppendAndBackOtherwise) {
  const std::string old = "OLD\r\n";
  const std::string tail = "NEW0000\r\nSECRET\r\n";
  const std::string marks(10, '\x1A');
  // The same post over a list that ended in marks, which the append wrote over.
  const std::string marksJournal = "FILEROLL JOURNAL 1\r\n/node/pkt/0000abcd.fileroll\r\n0000abcd.pkt\r\n15\r\n5\r\n9\r\nNEW0000\r\n";
  const struct {
    const char* name;
    std::string seen;
    std::string journal;
    bool rolledForward;
    bool emptyInbound;
  } cases[] = {
      {"holding exactly the append", old + tail, kJournalText, true, false},
      {"holding it, and no TIC in the inbound", old + tail, kJournalText, true, true},
      {"holding it over marks", old + "NEW0000\r\n" + "\x1A", marksJournal, true, false},
      {"holding part of it", old + "NEW0000\r\nSE", kJournalText, false, false},
      {"holding a line more", old + tail + "NEW0001\r\n", kJournalText, false, false},
      {"holding nothing of it", old, kJournalText, false, false},
      {"holding nothing of it over marks", old + marks, marksJournal, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    KilledMidPost(env, c.seen, c.emptyInbound, c.journal);
    const testing::NodeRun run = RunNode(env);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(env.Exists(kNodeJournal));
    EXPECT_FALSE(env.Exists(kStaged));
    EXPECT_EQ(PktDirNames(env, ".fileroll"), std::vector<std::string>{});
    const std::vector<testing::FtnMessage> now = PostedNow(env);
    if (c.rolledForward) {
      EXPECT_EQ(env.ReadFile(kPlaced), kStagedBytes);
      // What the killed run recorded is posted by its packet alone.
      EXPECT_EQ(testing::LinesWith(now, "NEW0000.ZIP"), 0u);
    } else {
      EXPECT_FALSE(env.Exists(kPlaced));
      EXPECT_EQ(testing::LinesWith(now, "NEW0000.ZIP"), 1u);
    }
    EXPECT_EQ(testing::LinesWith(now, "NEW0001.ZIP"), c.emptyInbound ? 0u : 1u);
    for (const char* name : {"NEW0000", "SECRET"}) EXPECT_EQ(testing::SeenCount(env, name), 1u) << name;
    EXPECT_TRUE(env.ReadFile(kNodeSeen).value_or("").starts_with(old));
  }
}

// A sysop who takes PKTDIR out after a kill (or moves it) still has the
// killed run's post finished by the next run, in the folder it was staged
// in: the journal is never left to undo the appends of later runs.
TEST(JournalRecovery, APostUnderWayIsFinishedAlsoWhenPktDirWasTakenOutOrMoved) {
  const std::string seen = "OLD\r\nNEW0000\r\nSECRET\r\n";
  for (const char* settings : {"VIEW 1\r\n", "VIEW 1\r\nPKTDIR /node/elsewhere\r\nECHO NEWFILES\r\nADDRESS 2:5020/1234\r\n"}) {
    SCOPED_TRACE(settings);
    FakeEnv env;
    KilledMidPost(env, seen);
    env.MakeFolder("/node/elsewhere");
    env.WriteFile("/node/fileroll.cfg", settings);
    const testing::NodeRun run = RunNode(env);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(env.ReadFile(kPlaced), kStagedBytes);
    EXPECT_FALSE(env.Exists(kNodeJournal));
    // PKTDIR back as it was: the runs in between keep what they recorded.
    testing::ArriveTics(env, 2, 1);
    env.WriteFile("/node/fileroll.cfg", "VIEW 1\r\nPKTDIR /node/pkt\r\nECHO NEWFILES\r\nADDRESS 2:5020/1234\r\n");
    ASSERT_EQ(RunNode(env).exitCode, 0);
    for (const char* name : {"NEW0000", "SECRET", "NEW0001", "NEW0002"}) {
      EXPECT_EQ(testing::SeenCount(env, name), 1u) << name;
    }
    EXPECT_EQ(testing::LinesWith(PostedNow(env), "NEW0001.ZIP"), 0u) << "posted after it was reported";
  }
}

// The failure of a run that finds a journal it cannot finish: one line
// naming `named`, and the node exactly as the killed run left it.
void ExpectFailedTouchingNothing(FakeEnv& env, const std::string& seen, const std::string& journal,
                                 const std::string& named) {
  const testing::NodeRun run = RunNode(env);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.starts_with("fileroll: " + named)) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_EQ(env.ReadFile(kNodeSeen), seen);
  EXPECT_EQ(env.ReadFile(kNodeJournal), journal);
  EXPECT_EQ(env.ReadFile(kStaged), kStagedBytes);
  EXPECT_FALSE(env.Exists(kNodeReport));
  EXPECT_EQ(PktDirNames(env, ".pkt"), std::vector<std::string>{});
}

TEST(JournalRecovery, ASeenListShorterThanTheJournalKnewFailsTheRunNamingTheJournal) {
  for (const std::string seen : {"OLD\r", ""}) {
    FakeEnv env;
    KilledMidPost(env, seen);
    ExpectFailedTouchingNothing(env, env.ReadFile(kNodeSeen).value_or(""), kJournalText,
                                std::string(kNodeJournal) + ": does not match fileroll.dup");
  }
}

TEST(JournalRecovery, AJournalThatCannotBeReadFailsTheRunAndTouchesNothing) {
  const std::string seen = "OLD\r\nNEW0000\r\nSECRET\r\n";
  const struct {
    const char* name;
    std::string journal;
  } garbled[] = {
      {"cut short", kJournalText.substr(0, kJournalText.size() - 3)},
      {"empty", ""},
      {"not a journal", "Lorem ipsum\r\n"},
  };
  for (const auto& c : garbled) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    KilledMidPost(env, seen, false, c.journal);
    ExpectFailedTouchingNothing(env, seen, c.journal, kNodeJournal);
  }
  // Its reading fails: the number of that call comes from a run that reads it.
  FakeEnv measured;
  KilledMidPost(measured, seen);
  (void)RunNode(measured);
  const auto& calls = measured.calls();
  const auto read = std::find_if(calls.begin(), calls.end(), [](const FakeEnv::Call& call) {
    return call.kind == FakeEnv::CallKind::kRead && call.path == kNodeJournal;
  });
  ASSERT_NE(read, calls.end());
  for (const int error : {EIO, EACCES}) {
    FakeEnv env;
    KilledMidPost(env, seen);
    env.FailCall(static_cast<std::uint64_t>(read - calls.begin()) + 1, error);
    ExpectFailedTouchingNothing(env, seen, kJournalText, kNodeJournal);
  }
}

}  // namespace
}  // namespace fileroll
