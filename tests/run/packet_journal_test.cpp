// The journal a run writes before it appends the seen-list, and what the
// next run does with one that a killed run left: the packet goes in place
// when the seen-list holds the journal's append, and otherwise the append
// is cut back and the staged packet removed, so those TICs are reported
// again. A journal that cannot be read, does not fit the seen-list or names
// a file this program does not make fails the run and is left, with
// everything else, as it was.
#include "run/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    "FILEROLL JOURNAL 2\r\n"
    "/node/pkt/0000abcd.fileroll\r\n"
    "0000abcd.pkt\r\n"
    "staged\r\n"
    "5\r\n"
    "5\r\n"
    "17\r\n"
    "NEW0000\r\nSECRET\r\n";

TEST(Journal, ReadsTheFormItIsWrittenIn) {
  const std::optional<Journal> journal = ParseJournal(kJournalText);
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->staged, "/node/pkt/0000abcd.fileroll");
  EXPECT_EQ(journal->packet, "0000abcd.pkt");
  EXPECT_FALSE(journal->delivering);
  EXPECT_EQ(journal->append.length, 5);
  EXPECT_EQ(journal->append.at, 5);
  EXPECT_EQ(journal->append.tail, "NEW0000\r\nSECRET\r\n");
  EXPECT_EQ(FormatJournal(*journal), kJournalText);
  Journal delivering = *journal;
  delivering.delivering = true;
  EXPECT_EQ(ParseJournal(FormatJournal(delivering))->delivering, true);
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
      {"another version", replaced("JOURNAL 2", "JOURNAL 1")},
      {"an unknown state", replaced("\r\nstaged\r\n", "\r\nsent\r\n")},
      {"no state", replaced("\r\nstaged\r\n", "\r\n")},
      {"no name in the append", replaced("\r\n17\r\nNEW0000\r\nSECRET\r\n", "\r\n2\r\n\r\n")},
      {"an empty append", replaced("\r\n17\r\nNEW0000\r\nSECRET\r\n", "\r\n0\r\n")},
      {"an append without its last line end", replaced("\r\n17\r\nNEW0000\r\nSECRET\r\n", "\r\n15\r\nNEW0000\r\nSECRET")},
      {"no magic line", kJournalText.substr(kJournalText.find('/'))},
      {"LF line ends", replaced("fileroll\r\n0000abcd.pkt\r\n", "fileroll\n0000abcd.pkt\n")},
      {"a blank number", replaced("\r\n17\r\n", "\r\n\r\n")},
      {"a number with a sign", replaced("\r\n17\r\n", "\r\n+17\r\n")},
      {"a negative length", replaced("staged\r\n5\r\n", "staged\r\n-5\r\n")},
      {"a negative start of the append", replaced("staged\r\n5\r\n5\r\n", "staged\r\n5\r\n-5\r\n")},
      {"a number with a blank", replaced("\r\n17\r\n", "\r\n17 \r\n")},
      {"a number with a letter", replaced("\r\n17\r\n", "\r\n1x\r\n")},
      {"a number too large", replaced("\r\n17\r\n", "\r\n99999999999999999999\r\n")},
      {"the append after the end", replaced("staged\r\n5\r\n5\r\n", "staged\r\n5\r\n6\r\n")},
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
  const std::string marksJournal = "FILEROLL JOURNAL 2\r\n/node/pkt/0000abcd.fileroll\r\n0000abcd.pkt\r\nstaged\r\n15\r\n5\r\n9\r\nNEW0000\r\n";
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


// The same journal with one of its lines replaced.
std::string JournalWith(const std::string& from, const std::string& to) {
  std::string text = kJournalText;
  text.replace(text.find(from), from.size(), to);
  return text;
}

// A packet under way whose folder is gone (unmounted, moved away) is not
// taken for one posted: the run fails and the journal waits for the folder.
TEST(JournalRecovery, APostUnderWayWhoseFolderIsGoneFailsTheRunAndKeepsTheJournal) {
  const std::string seen = "OLD\r\nNEW0000\r\nSECRET\r\n";
  std::string journal = JournalWith("staged\r\n5", "delivering\r\n5");
  journal.replace(journal.find("/node/pkt/"), 10, "/mnt/pkt/");
  FakeEnv env;
  KilledMidPost(env, seen, false, journal);
  ExpectFailedTouchingNothing(env, seen, journal, "cannot post /mnt/pkt/");
}

// Recovery takes only a seen-list the journal's append or its undo can
// have left, and touches only packets it stages in an absolute folder: a
// hand-edited journal fails the run, one line, nothing touched (a file it
// names included).
TEST(JournalRecovery, AJournalThatDoesNotFitTheSeenListOrNamesAForeignFileFailsTouchingNothing) {
  const std::string old = "OLD\r\n";
  const std::string tail = "NEW0000\r\nSECRET\r\n";
  const std::string mismatch = std::string(kNodeJournal) + ": does not match fileroll.dup";
  const struct {
    const char* name;
    std::string seen;
    std::string journal;
    std::string message;
  } cases[] = {
      {"a line after the append", old + tail + "NEW0001\r\n", kJournalText, mismatch},
      {"another byte in the append", old + "NEW0001\r\n", kJournalText, mismatch},
      {"end-of-file marks past the old list where the append goes", old + std::string(tail.size(), '\x1A'),
       kJournalText, mismatch},
      {"no old list at all", old + tail, JournalWith("staged\r\n5\r\n5\r\n", "staged\r\n0\r\n0\r\n"), mismatch},
      {"an old list longer than the seen-list", old, JournalWith("staged\r\n5\r\n", "staged\r\n50\r\n"), mismatch},
      {"marked delivering, the append not there", old, JournalWith("staged\r\n5", "delivering\r\n5"), mismatch},
      {"a staged packet elsewhere", old + tail, JournalWith(kStaged, "/etc/passwd"),
       std::string(kNodeJournal) + ": names /etc/passwd, not a packet this program stages"},
      {"a relative staged packet", old + tail, JournalWith(kStaged, "pkt/0000abcd.fileroll"), kNodeJournal},
      {"a staged name this program does not make", old + tail, JournalWith(kStaged, "/node/pkt/0000ABCD.fileroll"),
       kNodeJournal},
      {"a name of other than hex digits", old + tail,
       JournalWith("0000abcd.fileroll\r\n0000abcd.pkt", "0000abcz.fileroll\r\n0000abcz.pkt"), kNodeJournal},
      {"a packet name of other digits", old + tail, JournalWith("\r\n0000abcd.pkt", "\r\n0000abce.pkt"), kNodeJournal},
      {"a packet name with a folder", old + tail, JournalWith("\r\n0000abcd.pkt", "\r\n/etc/0000abcd.pkt"),
       kNodeJournal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    KilledMidPost(env, c.seen, false, c.journal);
    env.MakeFolder("/etc");
    env.WriteFile("/etc/passwd", "root:x:0:0");
    ExpectFailedTouchingNothing(env, c.seen, c.journal, c.message);
    EXPECT_EQ(env.ReadFile("/etc/passwd"), "root:x:0:0");
    EXPECT_EQ(env.Names("/etc"), std::vector<std::string>{"passwd"});
  }
}

// What the append or its undo can leave is taken: part of the append
// written, or part of its marks written back over it.
TEST(JournalRecovery, ASeenListPartWayThroughTheAppendOrItsUndoIsPutBack) {
  const std::string marksJournal = "FILEROLL JOURNAL 2\r\n/node/pkt/0000abcd.fileroll\r\n0000abcd.pkt\r\nstaged\r\n"
                                   "15\r\n5\r\n9\r\nNEW0000\r\n";
  const struct {
    const char* name;
    std::string seen;
    std::string journal;
  } cases[] = {
      {"part of the append", "OLD\r\nNEW0", kJournalText},
      {"marks written back over part of it", std::string("OLD\r\n") + "\x1A\x1A\x1A" + "0000\r\n\x1A", marksJournal},
      {"the append over part of the marks", std::string("OLD\r\n") + "NEW" + std::string(7, '\x1A'), marksJournal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnv env;
    KilledMidPost(env, c.seen, false, c.journal);
    const testing::NodeRun run = RunNode(env);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(env.Exists(kNodeJournal));
    EXPECT_FALSE(env.Exists(kStaged));
    EXPECT_EQ(testing::LinesWith(PostedNow(env), "NEW0000.ZIP"), 1u);
    EXPECT_TRUE(env.ReadFile(kNodeSeen).value_or("").starts_with("OLD\r\n"));
    EXPECT_EQ(testing::SeenCount(env, "NEW0000"), 1u);
  }
}

// Once the journal says the packet is being delivered, a staged packet that
// is gone was renamed (and maybe tossed already); before that, a missing one
// was never posted, and the run says so rather than drop the journal.
TEST(JournalRecovery, AMissingStagedPacketIsPostedOnlyWhenItsDeliveryHadBegun) {
  const std::string seen = "OLD\r\nNEW0000\r\nSECRET\r\n";
  for (const bool delivering : {false, true}) {
    SCOPED_TRACE(delivering ? "delivering" : "staged");
    const std::string journal = delivering ? JournalWith("staged\r\n", "delivering\r\n") : kJournalText;
    FakeEnv env;
    KilledMidPost(env, seen, false, journal);
    ASSERT_TRUE(env.RemoveFile(kStaged).ok());
    const testing::NodeRun run = RunNode(env);
    if (delivering) {
      ASSERT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_FALSE(env.Exists(kNodeJournal));
      EXPECT_EQ(testing::LinesWith(PostedNow(env), "NEW0000.ZIP"), 0u);
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              std::string("fileroll: cannot post ") + kStaged + ": missing, and fileroll.jnl says it is not posted yet\n");
    EXPECT_EQ(env.ReadFile(kNodeJournal), journal);
    EXPECT_EQ(env.ReadFile(kNodeSeen), seen);
    EXPECT_EQ(PktDirNames(env, ""), std::vector<std::string>{});
  }
}

// The number of the first call of `kind` on `path` after call `after`
// (separators as the program gives them: '\\' too on Windows).
std::size_t CallOf(const FakeEnv& env, FakeEnv::CallKind kind, const std::string& path, std::size_t after = 0) {
  const auto& calls = env.calls();
  for (std::size_t n = after + 1; n <= calls.size(); ++n) {
    std::string given = calls[n - 1].path;
    std::replace(given.begin(), given.end(), '\\', '/');
    if (calls[n - 1].kind == kind && given == path) return n;
  }
  ADD_FAILURE() << "no " << testing::Name(kind) << " of " << path;
  return 0;
}

// A rename cut between its link and its unlink leaves the packet under both
// names; the next run sees the .pkt is the staged file and removes only the
// staged name.
TEST(JournalRecovery, ARenameCutBetweenItsTwoStepsIsFinishedByRemovingTheStagedName) {
  testing::PacketNodeShape shape;
  shape.seen = "OLD\r\n";
  shape.renameInTwoSteps = true;
  FakeEnv measured;
  MakePacketNode(measured, shape);
  ASSERT_EQ(RunNode(measured).exitCode, 0);
  const std::string packet = PktDirNames(measured, ".pkt").at(0);
  const std::size_t link = CallOf(measured, FakeEnv::CallKind::kRenameNoReplace, kNodePktDir + packet);
  FakeEnv env;
  MakePacketNode(env, shape);
  env.CrashAfter(link);
  (void)RunNode(env);
  env.NewProcess();
  ASSERT_EQ(PktDirNames(env, "").size(), 2u) << "the staged name and the .pkt";
  const testing::NodeRun run = RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(PktDirNames(env, ""), std::vector<std::string>{packet});
  EXPECT_FALSE(env.Exists(kNodeJournal));
  EXPECT_EQ(testing::LinesWith(testing::PostedMessages(env), "NEW0000.ZIP"), 1u);
}

// The journal names the staged packet by its whole path: a run from
// another folder finds it where a relative PKTDIR put it.
TEST(JournalRecovery, ARelativePktDirIsFoundFromAnotherCurrentFolder) {
  testing::PacketNodeShape shape;
  shape.seen = "OLD\r\n";
  const auto makeNode = [&](FakeEnv& env) {
    MakePacketNode(env, shape);
    env.WriteFile("/node/fileroll.cfg", "VIEW 1\r\nPKTDIR pkt\r\nECHO NEWFILES\r\nADDRESS 2:5020/1234\r\n");
  };
  FakeEnv measured;
  makeNode(measured);
  ASSERT_EQ(RunNode(measured).exitCode, 0);
  const std::string packet = PktDirNames(measured, ".pkt").at(0);
  FakeEnv env;
  makeNode(env);
  env.FailCall(CallOf(measured, FakeEnv::CallKind::kRenameNoReplace, kNodePktDir + packet), EIO);
  ASSERT_EQ(RunNode(env).exitCode, 1);
  ASSERT_TRUE(env.ReadFile(kNodeJournal).value_or("").find("\r\n/node/pkt") != std::string::npos);
  env.MakeFolder("/home/sysop/pkt");
  env.SetCurrentFolder("/home/sysop/");
  const testing::NodeRun run = RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(PktDirNames(env, ".pkt"), std::vector<std::string>{packet});
  EXPECT_EQ(testing::LinesWith(testing::PostedMessages(env), "NEW0000.ZIP"), 1u);
  EXPECT_FALSE(env.Exists(kNodeJournal));
}

// The seen-list's sync fails after the append and so does the undo: the
// list may hold the names, so what a later run needs stays, and the line
// says so. With a post the next run finishes it; without one the report
// stays for the sysop.
TEST(JournalRecovery, AnAppendWhoseSyncAndUndoBothFailKeepsTheReportAndThePost) {
  for (const bool posting : {true, false}) {
    SCOPED_TRACE(posting ? "with PKTDIR" : "without PKTDIR");
    testing::PacketNodeShape shape;
    shape.seen = "OLD\r\n";
    const auto makeNode = [&](FakeEnv& env) {
      MakePacketNode(env, shape);
      if (!posting) env.WriteFile("/node/fileroll.cfg", "VIEW 1\r\n");
    };
    FakeEnv measured;
    makeNode(measured);
    ASSERT_EQ(RunNode(measured).exitCode, 0);
    const std::size_t append = CallOf(measured, FakeEnv::CallKind::kWriteAt, kNodeSeen);
    const std::size_t sync = CallOf(measured, FakeEnv::CallKind::kSync, kNodeSeen, append);
    FakeEnv once;  // the undo's calls come only in a run whose sync fails
    makeNode(once);
    once.FailCall(sync, EIO);
    ASSERT_EQ(RunNode(once).exitCode, 1);
    const std::size_t undo = CallOf(once, FakeEnv::CallKind::kTruncate, kNodeSeen, sync);

    FakeEnv env;
    makeNode(env);
    env.FailCall(sync, EIO);
    env.FailCall(undo, EIO);
    const testing::NodeRun run = RunNode(env);
    EXPECT_EQ(run.exitCode, 1);
    const std::string kept = posting ? "the report, fileroll.jnl and the staged packet are kept for the next run"
                                     : "the report is kept, as the seen-list may hold its TICs";
    EXPECT_EQ(run.errors, std::string("fileroll: ") + kNodeSeen +
                              ": Input/output error: undoing the append failed too (Input/output error): " + kept +
                              "\n");
    const std::string report = env.ReadFile(kNodeReport).value_or("");
    EXPECT_NE(report.find("NEW0000.ZIP"), std::string::npos);
    EXPECT_EQ(env.Exists(kNodeJournal), posting);
    EXPECT_EQ(PktDirNames(env, ".fileroll").size(), posting ? 1u : 0u);
    if (!posting) continue;
    const testing::NodeRun next = RunNode(env);
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_FALSE(env.Exists(kNodeJournal));
    EXPECT_EQ(PktDirNames(env, ".fileroll"), std::vector<std::string>{});
    const std::vector<testing::FtnMessage> posted = testing::PostedMessages(env);
    for (const char* file : {"NEW0000.ZIP", "NEW0001.ZIP"}) EXPECT_EQ(testing::LinesWith(posted, file), 1u) << file;
    for (const char* name : {"NEW0000", "NEW0001"}) EXPECT_EQ(testing::SeenCount(env, name), 1u) << name;
  }
}

}  // namespace
}  // namespace fileroll
