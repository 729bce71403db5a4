/*
 * Checks the in-memory Env against its own rules: which calls it refuses and with what status and
 * message, how planned faults and stops hit a call, and what a kill or a power cut leaves behind.
 * A test first builds its world with helpers, which are not counted, then makes calls, then looks
 * at names, bytes, statuses or the call log. The numbers given to FailCall and CrashAfter count
 * calls from the first one made, so a call added or moved in a test shifts what they hit. Each
 * FakeEnv is declared before the objects it hands out, so that it outlives them.
 */
#include "fake_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fileroll {
namespace {

using testing::FakeEnv;
using Code = Status::Code;
using Kind = FakeEnv::CallKind;

// Reads `path` to its end in reads of `chunk`, noting what each returned.
std::string ReadInChunks(Env& env, const std::string& path, std::size_t chunk,
                         std::vector<std::size_t>* gots) {
  std::unique_ptr<SequentialFile> file;
  EXPECT_TRUE(env.OpenForReading(path, &file).ok());
  std::string bytes;
  std::size_t got = 0;
  // The loop ends only on a read of zero bytes, so a short read in the middle does not pass for
  // the end, and the final zero is noted in `gots` as well.
  do {
    std::string buffer(chunk, '\0');
    EXPECT_TRUE(file->Read(buffer.data(), chunk, &got).ok());
    // Only the `got` bytes are taken; the rest of the buffer is still the zeros it was made with.
    bytes.append(buffer, 0, got);
    gots->push_back(got);
  } while (got > 0);
  return bytes;
}

// The system's text for an errno, as the statuses carry it after "path: ". Taking it from strerror
// keeps the expected messages independent of the platform's wording.
std::string Reason(int error) { return std::strerror(error); }

TEST(FakeEnv, OpensOnlyRegularFilesForReading) {
  FakeEnv env;
  env.MakeFolder("/node/inbound/sub");
  env.WriteFile("/node/inbound/A.TIC", "abc");
  env.MakeSpecial("/node/inbound/fifo");
  env.WriteFile("fileroll.cfg", "cfg");
  // One expected code serves three ways in: the whole path, Open by folder and name, and Length.
  // Both regular files hold three bytes, so that one length check fits every row that succeeds.
  const struct {
    const char* folder;
    const char* name;
    Code code;
  } cases[] = {
      {"/node/inbound/", "A.TIC", Code::kOk},
      {"/node//inbound/", "A.TIC", Code::kOk},
      {"", "fileroll.cfg", Code::kOk},  // the current folder
      {"/cwd/", "fileroll.cfg", Code::kOk},
      {"/node/inbound/", "missing", Code::kNotFound},
      {"/node/none/", "A.TIC", Code::kNotFound},
      {"/node/inbound/A.TIC/", "x", Code::kNotFound},  // ENOTDIR
      {"/node/inbound/", "sub", Code::kNotRegular},
      {"/node/inbound/", "fifo", Code::kNotRegular},
  };
  for (const auto& c : cases) {
    const std::string path = std::string(c.folder) + c.name;
    std::unique_ptr<SequentialFile> file;
    EXPECT_EQ(env.OpenForReading(path, &file).code(), c.code) << path;
    std::unique_ptr<Folder> folder;
    const Status opened = env.OpenFolder(c.folder, &folder);
    // The rows with a missing folder, or with a file in a folder's place, end here: there is no
    // Folder to ask for the name. Both must give NotFound.
    if (!opened.ok()) {
      EXPECT_EQ(opened.code(), Code::kNotFound) << path;
      continue;
    }
    EXPECT_EQ(folder->Open(c.name, &file).code(), c.code) << path;
    // -1 is a mark that must still be there after a failure: Length may write its result only when
    // it succeeds.
    std::int64_t length = -1;
    EXPECT_EQ(folder->Length(c.name, &length).code(), c.code) << path;
    EXPECT_EQ(length, c.code == Code::kOk ? 3 : -1) << path;
  }
  std::unique_ptr<SequentialFile> file;
  // ENOENT and ENOTDIR share the code kNotFound, so only the message can show which of the two was
  // found.
  EXPECT_EQ(env.OpenForReading("/node/inbound/A.TIC/x", &file).message(),
            "/node/inbound/A.TIC/x: " + Reason(ENOTDIR));
  EXPECT_EQ(env.OpenForReading("/node/inbound/sub", &file).message(),
            "/node/inbound/sub: not a regular file");
}

TEST(FakeEnv, ReadGivesAtMostWhatIsAskedAndZeroOnlyAtTheEnd) {
  FakeEnv env;
  env.WriteFile("/f", "abcdefgh");
  std::vector<std::size_t> gots;
  EXPECT_EQ(ReadInChunks(env, "/f", 3, &gots), "abcdefgh");
  // Eight bytes in reads of three: 3 + 3 + 2, then the 0 that tells the end.
  EXPECT_EQ(gots, (std::vector<std::size_t>{3, 3, 2, 0}));
}

TEST(FakeEnv, AShortReadGivesFewerBytesWithoutAnError) {
  FakeEnv env;
  env.WriteFile("/f", "abcdefgh");
  env.FailCall(2, FakeEnv::kShortRead);  // the first Read, after the open
  std::vector<std::size_t> gots;
  EXPECT_EQ(ReadInChunks(env, "/f", 6, &gots), "abcdefgh");
  // The short read hands over 3 of the 6 bytes asked for. The next one starts where it stopped and
  // gets the 5 left, so no byte is lost or repeated.
  EXPECT_EQ(gots, (std::vector<std::size_t>{3, 5, 0}));
}

TEST(FakeEnv, ListsEntriesWithTheirTypesNewestFirst) {
  FakeEnv env;
  env.MakeFolder("/in");
  env.WriteFile("/in/B.TIC", "");
  env.WriteFile("/in/A.TIC", "");
  env.MakeSpecial("/in/fifo");
  // Makes both "sub" and "deeper"; the list of /in must show "sub" alone and nothing from below
  // it.
  env.MakeFolder("/in/sub/deeper");
  env.WriteFile("/in/sub/deeper/NOT.TIC", "");
  std::unique_ptr<ScratchFile> scratch;
  std::unique_ptr<TempFile> temp;
  std::unique_ptr<LockedFile> locked;
  // A scratch file and a temporary file have no name, so neither may show up in the lists below.
  // The lock does make a name, C.TIC, which is the newest.
  ASSERT_TRUE(env.NewScratchFile("/in/", &scratch).ok());
  ASSERT_TRUE(env.NewTempFile("/in/REPORT", &temp).ok());
  ASSERT_TRUE(env.Lock("/in/C.TIC", &locked).ok());

  Listing listing;
  ASSERT_TRUE(env.List("/in/", &listing).ok());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.names.size(); ++i) names.emplace_back(listing.names[i]);
  // The names were made in the order B.TIC, A.TIC, fifo, sub, C.TIC, and List gives them in
  // reverse. This differs from sorted order, so code under test that relies on sorted names would
  // show itself.
  EXPECT_EQ(names, (std::vector<std::string>{"C.TIC", "sub", "fifo", "A.TIC", "B.TIC"}));
  EXPECT_EQ(listing.types, (std::vector<EntryType>{EntryType::kRegular, EntryType::kNotRegular,
                                                   EntryType::kNotRegular, EntryType::kRegular,
                                                   EntryType::kRegular}));
  // The helper sorts by name where List goes by age.
  EXPECT_EQ(env.Names("/in/"), (std::vector<std::string>{"A.TIC", "B.TIC", "C.TIC", "fifo", "sub"}));

  env.WriteFile("here", "");
  // The empty path is the current folder, where the relative name "here" was put. `listing` still
  // holds the five names from before, so a size of 1 also shows that List replaces what it is
  // given.
  ASSERT_TRUE(env.List("", &listing).ok());
  ASSERT_EQ(listing.names.size(), 1u);
  EXPECT_EQ(listing.names[0], "here");
  // The message repeats the path as the caller gave it, final separator included, although the
  // lookup drops that separator.
  EXPECT_EQ(env.List("/none/", &listing).message(), "/none/: " + Reason(ENOENT));
  EXPECT_EQ(env.List("/in/A.TIC/", &listing).message(), "/in/A.TIC/: " + Reason(ENOTDIR));
  EXPECT_TRUE(env.List("/in/A.TIC/", &listing).IsNotFound());
}

TEST(FakeEnv, LockCreatesAMissingFileAndAdmitsOneHolder) {
  FakeEnv env;
  env.MakeFolder("/node/sub");
  env.MakeSpecial("/node/fifo");
  env.HoldLock("/node/held.dup");
  // The rows depend on their order: the second finds /node/new.dup locked only because the first
  // one's object is kept in `held`.
  const struct {
    const char* path;
    Code code;
  } cases[] = {
      {"/node/new.dup", Code::kOk},
      {"/node/new.dup", Code::kLocked},  // the first is still held
      {"/node/held.dup", Code::kLocked},
      {"/node/sub", Code::kNotRegular},
      {"/node/fifo", Code::kNotRegular},
      {"/none/fileroll.dup", Code::kNotFound},
      {"/node/new.dup/x", Code::kNotFound},
  };
  std::vector<std::unique_ptr<LockedFile>> held;
  for (const auto& c : cases) {
    // The slot is made before the call so that a lock taken stays held until the vector is
    // cleared.
    held.emplace_back();
    EXPECT_EQ(env.Lock(c.path, &held.back()).code(), c.code) << c.path;
  }
  // ReadFile gives an optional, so comparing with "" shows that the file exists and is empty; a
  // missing file would not be equal.
  EXPECT_EQ(env.ReadFile("/node/new.dup"), "");
  EXPECT_FALSE(env.Exists("/none/fileroll.dup"));
  // Destroying the LockedFile is what releases its lock; the file itself stays and can be locked
  // again.
  held.clear();
  std::unique_ptr<LockedFile> again;
  EXPECT_TRUE(env.Lock("/node/new.dup", &again).ok());
}

TEST(FakeEnv, ALockedFileReadsOnlyWholeAndWritesAnywhere) {
  FakeEnv env;
  env.WriteFile("/f.dup", "0123456789");
  std::unique_ptr<LockedFile> file;
  ASSERT_TRUE(env.Lock("/f.dup", &file).ok());
  char buffer[4];
  EXPECT_TRUE(file->ReadAt(6, buffer, 4).ok());
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // Bytes 8 to 11 are asked of a file of 10. A LockedFile does not answer with the two it has, as
  // a sequential Read would, but fails.
  EXPECT_EQ(file->ReadAt(8, buffer, 4).message(), "/f.dup: " + Reason(EIO));
  // The write starts two bytes past the end, at 12 in a file of 10. The gap is filled with zeros
  // and the length becomes 12 + 2 = 14.
  ASSERT_TRUE(file->WriteAt(12, "xy").ok());
  // The length is given because a plain literal would be cut at the first of the zero bytes.
  EXPECT_EQ(env.ReadFile("/f.dup"), std::string("0123456789\0\0xy", 14));
  std::int64_t length = 0;
  ASSERT_TRUE(file->Length(&length).ok());
  EXPECT_EQ(length, 14);
  ASSERT_TRUE(file->Truncate(4).ok());
  EXPECT_EQ(env.ReadFile("/f.dup"), "0123");
}

TEST(FakeEnv, FailCallFailsOnlyTheNumberedCallWithItsErrno) {
  const struct {
    int error;
    Code code;
  } errors[] = {{EIO, Code::kFailed},    {ENOSPC, Code::kFailed}, {EACCES, Code::kFailed},
                {EMFILE, Code::kFailed}, {EINTR, Code::kFailed},  {ENOENT, Code::kNotFound}};
  // The calls made below, in order. Each is the first of its kind on its path, so the default nth
  // would fit too, but only kind and path are compared.
  const std::vector<FakeEnv::Call> log = {{Kind::kList, "/node/"},
                                          {Kind::kOpenForReading, "/node/a"},
                                          {Kind::kRemoveFile, "/node/b"},
                                          {Kind::kSyncFolder, "/node/"},
                                          {Kind::kNewScratchFile, "/node/"}};
  for (const auto& e : errors) {
    for (std::uint64_t n = 1; n <= log.size(); ++n) {
      // Each pair of error and position gets a world of its own, since the removal of /node/b and
      // the call numbers would carry over.
      FakeEnv env;
      env.MakeFolder("/node");
      env.WriteFile("/node/a", "");
      env.WriteFile("/node/b", "");
      env.FailCall(n, e.error);
      Listing listing;
      std::unique_ptr<SequentialFile> input;
      std::unique_ptr<ScratchFile> scratch;
      // The elements of a braced list are evaluated from left to right, so these calls are made in
      // the order of `log`. As arguments of a function they would have no fixed order.
      const Status statuses[] = {env.List("/node/", &listing), env.OpenForReading("/node/a", &input),
                                 env.RemoveFile("/node/b"), env.SyncFolder("/node/"),
                                 env.NewScratchFile("/node/", &scratch)};
      ASSERT_EQ(env.calls().size(), log.size());
      for (std::size_t i = 0; i < log.size(); ++i) {
        const FakeEnv::Call& call = env.calls()[i];
        EXPECT_EQ(call.kind, log[i].kind) << testing::Name(log[i].kind);
        EXPECT_EQ(call.path, log[i].path);
        // `i` counts from 0 and `n` from 1. The calls before and after the failed one must
        // succeed: a fault is spent on one call.
        const bool failed = i + 1 == n;
        EXPECT_EQ(statuses[i].code(), failed ? e.code : Code::kOk) << "call " << i + 1;
        if (failed) {
          EXPECT_EQ(statuses[i].message(), log[i].path + ": " + Reason(e.error));
        }
      }
      // RemoveFile is call 3, so /node/b survives only when that is the call made to fail.
      EXPECT_EQ(env.Exists("/node/b"), n == 3);  // a failed call changes nothing
    }
  }
}

TEST(FakeEnv, ACallNamedByKindPathAndNthIsFailedOrStoppedAfterWhateverItsNumber) {
  FakeEnv env;
  env.MakeFolder("/node");
  env.WriteFile("/node/a", "");
  env.WriteFile("/node/b", "");
  env.FailCall({Kind::kOpenForReading, "/node/a", 2}, EACCES);
  std::unique_ptr<SequentialFile> file;
  const std::string opened[] = {"/node/b", "/node/a", "/node/b", "/node/a", "/node/a"};
  std::vector<Code> codes;
  for (const std::string& path : opened) codes.push_back(env.OpenForReading(path, &file).code());
  // The fourth call is the second open of /node/a, and that one fails. The opens of /node/b in
  // between do not move the count, and the third open of /node/a works again.
  EXPECT_EQ(codes, (std::vector<Code>{Code::kOk, Code::kOk, Code::kOk, Code::kFailed, Code::kOk}));
  std::vector<std::uint64_t> nths;
  for (const FakeEnv::Call& call : env.calls()) nths.push_back(call.nth);
  // The count runs per kind and path, and the failed open takes its number like the others.
  EXPECT_EQ(nths, (std::vector<std::uint64_t>{1, 1, 2, 2, 3}));

  // A new process numbers afresh and keeps nothing planned.
  env.FailCall({Kind::kOpenForReading, "/node/a", 1}, EIO);
  // The fault just planned would fit the first open of /node/a under the new numbering; that this
  // open succeeds shows the plan was dropped.
  env.NewProcess();
  EXPECT_TRUE(env.calls().empty());
  EXPECT_TRUE(env.OpenForReading("/node/a", &file).ok());
  env.CrashAfter({Kind::kRemoveFile, "/node/b", 1});
  EXPECT_TRUE(env.OpenForReading("/node/b", &file).ok());
  // The stop comes after the call it names, so the removal itself still succeeds.
  EXPECT_TRUE(env.RemoveFile("/node/b").ok());
  EXPECT_EQ(env.OpenForReading("/node/a", &file).code(), Code::kFailed);  // dead
  // Two opens and the removal; the open tried by the dead process is not counted.
  EXPECT_EQ(env.calls().size(), 3u);
  env.Recover();
  EXPECT_TRUE(env.Exists("/node/b"));  // the folder was never synced
}

// A kill: the dead process's objects and locks go, all it made stays, and
// what it never synced a power cut later still takes back.
TEST(FakeEnv, ANewProcessAfterAKillKeepsWhatTheDeadOneMadeButNotItsLocks) {
  FakeEnv env;
  env.MakeFolder("/node");
  env.WriteFile("/node/a", "bytes");
  std::unique_ptr<LockedFile> seen;
  ASSERT_TRUE(env.Lock("/node/fileroll.dup", &seen).ok());
  std::unique_ptr<SequentialFile> file;
  ASSERT_TRUE(env.OpenForReading("/node/a", &file).ok());
  ASSERT_TRUE(env.RenameNoReplace("/node/a", "/node/b").ok());
  // Lock, OpenForReading and RenameNoReplace are already three calls, so the process is dead at
  // once, without a further call.
  env.CrashAfter(3);
  env.NewProcess();
  char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(file->Read(&byte, 1, &got).code(), Code::kFailed) << "an object of the dead process";
  std::unique_ptr<LockedFile> again;
  EXPECT_TRUE(env.Lock("/node/fileroll.dup", &again).ok());
  // Destroying the dead process's object must not release the lock the new process has since taken
  // on the same file.
  seen.reset();
  std::unique_ptr<LockedFile> third;
  EXPECT_EQ(env.Lock("/node/fileroll.dup", &third).code(), Code::kLocked) << "the new process's lock kept";
  EXPECT_EQ(env.Names("/node"), (std::vector<std::string>{"b", "fileroll.dup"}));
  again.reset();
  env.Recover();
  // The folder was never synced: the rename is undone, and the lock file, made by Lock, is gone
  // with it.
  EXPECT_EQ(env.Names("/node"), std::vector<std::string>{"a"});
}

TEST(FakeEnv, CallsFromThreadsAtOnceAreEachCountedAndNumberedOnTheirPath) {
  FakeEnv env;
  env.SetCores(4);
  EXPECT_EQ(env.Cores(), 4u);
  constexpr int kThreads = 4, kOpens = 200;
  // Four threads share two files, so two threads compete for the count on each path.
  for (int t = 0; t < kThreads; ++t) env.WriteFile("/f" + std::to_string(t % 2), "bytes");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&env, t] {
      for (int i = 0; i < kOpens; ++i) {
        std::unique_ptr<SequentialFile> file;
        char buffer[8];
        std::size_t got = 0;
        if (env.OpenForReading("/f" + std::to_string(t % 2), &file).ok()) (void)file->Read(buffer, 8, &got);
      }
    });
  }
  // calls() hands out the log without taking the mutex, so it may be read only once the threads
  // have ended.
  for (std::thread& thread : threads) thread.join();
  // Each round is an open and a read: 2 * 4 * 200 = 1600 calls.
  ASSERT_EQ(env.calls().size(), std::size_t{2 * kThreads * kOpens});
  std::map<std::pair<Kind, std::string>, std::set<std::uint64_t>> nths;
  for (const FakeEnv::Call& call : env.calls()) nths[{call.kind, call.path}].insert(call.nth);
  ASSERT_EQ(nths.size(), 4u);  // opens and reads of each of two files
  // Each key is used by 2 threads, 200 times each. 400 different numbers with 400 as the largest,
  // counted from 1, leave no gap; a number given out twice would make the set smaller.
  for (const auto& [key, numbers] : nths) {
    EXPECT_EQ(numbers.size(), std::size_t{kThreads / 2 * kOpens});
    EXPECT_EQ(*numbers.rbegin(), std::uint64_t{kThreads / 2 * kOpens});
  }
}

TEST(FakeEnv, AWriteBeyondTheSpaceLimitKeepsWhatFitsAndFailsWithENOSPC) {
  FakeEnv env;
  env.WriteFile("/f.dup", "AB");
  // Two bytes are in use, so the limit is 5 for all files together.
  env.SetSpaceLimit(env.UsedSpace() + 3);
  std::unique_ptr<LockedFile> file;
  ASSERT_TRUE(env.Lock("/f.dup", &file).ok());
  // Five bytes are offered and three fit, so "CDE" stays in the file although the call fails. A
  // caller has to cut the file back itself.
  EXPECT_EQ(file->WriteAt(2, "CDEFG").message(), "/f.dup: " + Reason(ENOSPC));
  EXPECT_EQ(env.ReadFile("/f.dup"), "ABCDE");
  ASSERT_TRUE(file->Truncate(2).ok());  // the rollback gives the room back
  ASSERT_TRUE(file->WriteAt(0, "ab").ok());  // and overwriting takes none

  std::unique_ptr<ScratchFile> scratch;
  ASSERT_TRUE(env.NewScratchFile("/", &scratch).ok());
  // 2 + 3 bytes reach the limit again: an unnamed file takes room like any other, so the report
  // cannot get even one byte.
  ASSERT_TRUE(scratch->WriteAt(0, "xyz").ok());
  std::unique_ptr<TempFile> report;
  ASSERT_TRUE(env.NewTempFile("/report", &report).ok());
  EXPECT_EQ(report->Append("r").code(), Code::kFailed);
  // Destroying the scratch file frees its three bytes, just what the next Append needs.
  scratch.reset();
  ASSERT_TRUE(report->Append("rrr").ok());
  ASSERT_TRUE(report->Publish().ok());
  EXPECT_EQ(env.ReadFile("/report"), "rrr");
  EXPECT_EQ(env.UsedSpace(), 5);
}

TEST(FakeEnv, AShortWriteKeepsAPrefixAndFailsWithENOSPC) {
  FakeEnv env;
  // Lock is call 1 and WriteAt call 2; NewTempFile is call 3 and Append call 4. Both faults
  // therefore fall on a write of four bytes, of which two are kept.
  env.FailCall(2, FakeEnv::kShortWrite);
  env.FailCall(4, FakeEnv::kShortWrite);
  std::unique_ptr<LockedFile> file;
  ASSERT_TRUE(env.Lock("/f.dup", &file).ok());
  EXPECT_EQ(file->WriteAt(0, "ABCD").message(), "/f.dup: " + Reason(ENOSPC));
  std::unique_ptr<TempFile> report;
  ASSERT_TRUE(env.NewTempFile("/report", &report).ok());
  EXPECT_EQ(report->Append("rstu").message(), "/report: " + Reason(ENOSPC));
  // A failed Append leaves the file open, and the next one goes on after the prefix that was kept:
  // "rs" and then "!".
  ASSERT_TRUE(report->Append("!").ok());
  ASSERT_TRUE(report->Publish().ok());
  EXPECT_EQ(env.ReadFile("/f.dup"), "AB");
  EXPECT_EQ(env.ReadFile("/report"), "rs!");
}

TEST(FakeEnv, PublishReplacesItsTargetButNeverAFolder) {
  FakeEnv env;
  env.WriteFile("/report", "old");
  env.MakeFolder("/folder");
  std::unique_ptr<TempFile> report;
  ASSERT_TRUE(env.NewTempFile("/report", &report).ok());
  ASSERT_TRUE(report->Append("new").ok());
  EXPECT_EQ(env.ReadFile("/report"), "old");
  ASSERT_TRUE(report->Publish().ok());
  EXPECT_EQ(env.ReadFile("/report"), "new");
  EXPECT_EQ(report->Append("more").code(), Code::kFailed);  // closed by Publish

  // A folder as the target is not refused when the temporary file is made, but only when it is to
  // take the name.
  ASSERT_TRUE(env.NewTempFile("/folder", &report).ok());
  EXPECT_EQ(report->Publish().message(), "/folder: " + Reason(EISDIR));
  ASSERT_TRUE(env.NewTempFile("/gone", &report).ok());
  ASSERT_TRUE(report->Append("unpublished").ok());
  // Dropping an unpublished file leaves no name and gives its bytes back. The 3 bytes in use are
  // those of "new", so the replaced "old" no longer counts either.
  report.reset();
  EXPECT_EQ(env.Names("/"), (std::vector<std::string>{"cwd", "folder", "report"}));
  EXPECT_EQ(env.UsedSpace(), 3);
  // A missing folder, unlike a target that is a folder, is refused as soon as the file is made.
  EXPECT_EQ(env.NewTempFile("/none/report", &report).code(), Code::kNotFound);
}

TEST(FakeEnv, RemoveFileTakesFilesButNotFolders) {
  FakeEnv env;
  env.WriteFile("/file", "");
  env.MakeSpecial("/fifo");
  const struct {
    const char* path;
    Code code;
  } cases[] = {{"/file", Code::kOk}, {"/fifo", Code::kOk}, {"/file", Code::kNotFound}, {"/cwd", Code::kFailed}};
  for (const auto& c : cases) EXPECT_EQ(env.RemoveFile(c.path).code(), c.code) << c.path;
  EXPECT_EQ(env.RemoveFile("/cwd").message(), "/cwd: " + Reason(EISDIR));
  EXPECT_EQ(env.Names("/"), std::vector<std::string>{"cwd"});
}

TEST(FakeEnv, AnAppendNotSyncedIsGoneAfterACrash) {
  for (const bool sync : {false, true}) {
    FakeEnv env;
    env.MakeFolder("/node");
    env.WriteFile("/node/fileroll.dup", "A\r\n");
    std::unique_ptr<LockedFile> seen;
    ASSERT_TRUE(env.Lock("/node/fileroll.dup", &seen).ok());
    // The append starts at 3, right after "A\r\n", which WriteFile made durable. The name is
    // durable too, so only the Sync of the file decides what is left.
    ASSERT_TRUE(seen->WriteAt(3, "B\r\n").ok());
    if (sync) {
      ASSERT_TRUE(seen->Sync().ok());
    }
    env.Recover();
    EXPECT_EQ(env.ReadFile("/node/fileroll.dup"), sync ? "A\r\nB\r\n" : "A\r\n") << sync;
  }
}

TEST(FakeEnv, APublishedReportSurvivesACrashOnlyWhenSyncedAndItsFolderSynced) {
  // Bytes and name become durable separately. Synced bytes without a synced folder are of no use
  // after the crash, since the name still leads to the old file.
  const struct {
    bool syncFile;
    bool syncFolder;
    const char* after;
  } cases[] = {
      {false, false, "old"},
      {true, false, "old"},
      {false, true, ""},  // the name is durable, its bytes are not
      {true, true, "new"},
  };
  for (const auto& c : cases) {
    FakeEnv env;
    env.MakeFolder("/node");
    env.WriteFile("/node/report.txt", "old");
    std::unique_ptr<TempFile> report;
    ASSERT_TRUE(env.NewTempFile("/node/report.txt", &report).ok());
    ASSERT_TRUE(report->Append("new").ok());
    // The Sync has to come while the file is open, for Publish closes it.
    if (c.syncFile) {
      ASSERT_TRUE(report->Sync().ok());
    }
    ASSERT_TRUE(report->Publish().ok());
    if (c.syncFolder) {
      ASSERT_TRUE(env.SyncFolder("/node/").ok());
    }
    env.Recover();
    EXPECT_EQ(env.ReadFile("/node/report.txt"), c.after) << c.syncFile << c.syncFolder;
  }
}

TEST(FakeEnv, NamesMadeOrRemovedSinceTheirFolderWasSyncedAreUndoneByACrash) {
  FakeEnv env;
  for (const char* folder : {"/kept/", "/lost/"}) {
    env.MakeFolder(folder);
    env.WriteFile(std::string(folder) + "OLD.TIC", "tic");
  }
  env.HoldLock("/kept/held.dup");
  // Both lock files get the same bytes and the same Sync, so that the SyncFolder of /kept/ alone
  // makes the difference between the two folders.
  std::vector<std::unique_ptr<LockedFile>> seen(2);
  ASSERT_TRUE(env.Lock("/kept/fileroll.dup", &seen[0]).ok());
  ASSERT_TRUE(env.Lock("/lost/fileroll.dup", &seen[1]).ok());
  for (const auto& file : seen) {
    ASSERT_TRUE(file->WriteAt(0, "X\r\n").ok());
    ASSERT_TRUE(file->Sync().ok());
  }
  ASSERT_TRUE(env.RemoveFile("/kept/OLD.TIC").ok());
  ASSERT_TRUE(env.RemoveFile("/lost/OLD.TIC").ok());
  std::unique_ptr<ScratchFile> scratch;
  ASSERT_TRUE(env.NewScratchFile("/kept/", &scratch).ok());
  ASSERT_TRUE(scratch->WriteAt(0, "spilled").ok());
  // Makes the new fileroll.dup and the removal of OLD.TIC durable together. The scratch file has
  // no name to keep, so its bytes are lost all the same.
  ASSERT_TRUE(env.SyncFolder("/kept/").ok());
  env.Recover();

  EXPECT_EQ(env.Names("/kept/"), (std::vector<std::string>{"fileroll.dup", "held.dup"}));
  EXPECT_EQ(env.ReadFile("/kept/fileroll.dup"), "X\r\n");
  EXPECT_EQ(env.Names("/lost/"), std::vector<std::string>{"OLD.TIC"});
  // Three bytes of "X\r\n" in /kept/ and three of "tic" in /lost/, whose removal was undone;
  // held.dup is empty.
  EXPECT_EQ(env.UsedSpace(), 6);
  std::unique_ptr<LockedFile> again;
  EXPECT_TRUE(env.Lock("/kept/held.dup", &again).ok());  // no lock outlives the crash
}

TEST(FakeEnv, NothingTheProcessDoesAfterTheCrashReachesTheDisk) {
  FakeEnv env;
  env.WriteFile("/fileroll.dup", "A\r\n");
  std::unique_ptr<LockedFile> seen;
  ASSERT_TRUE(env.Lock("/fileroll.dup", &seen).ok());
  env.CrashAfter(2);
  // This is call 2, the last one of the living process: it succeeds, but its bytes were not synced
  // and are gone after Recover.
  ASSERT_TRUE(seen->WriteAt(3, "B\r\n").ok());
  EXPECT_EQ(seen->Sync().message(), "/fileroll.dup: " + Reason(EIO));
  std::unique_ptr<TempFile> report;
  EXPECT_EQ(env.NewTempFile("/report", &report).code(), Code::kFailed);
  EXPECT_EQ(env.calls().size(), 2u);  // the dead process's calls are not counted
  env.Recover();

  EXPECT_EQ(seen->Sync().code(), Code::kFailed);  // its objects stay dead
  std::unique_ptr<LockedFile> next;
  ASSERT_TRUE(env.Lock("/fileroll.dup", &next).ok());
  seen.reset();  // the dead run's lock is not this one
  std::unique_ptr<LockedFile> third;
  EXPECT_TRUE(env.Lock("/fileroll.dup", &third).IsLocked());
  EXPECT_EQ(env.ReadFile("/fileroll.dup"), "A\r\n");
  // The two Locks since Recover. The Sync on the dead object failed without being counted.
  EXPECT_EQ(env.calls().size(), 2u);  // numbered afresh
}

// A rename in two steps is a link and an unlink, each counted: stopped or
// failed between them, the file has both names, which a kill keeps, and a
// power cut takes back with all else not synced.
TEST(FakeEnv, ARenameInTwoStepsLeavesBothNamesWhenCutBetweenThem) {
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "power cut");
    FakeEnv env;
    env.MakeFolder("/pkt");
    env.WriteFile("/pkt/a.fileroll", "packet");
    env.SetRenameInTwoSteps(true);
    // Call 1 makes the new name and call 2 removes the old one, so the fault falls between the two
    // steps.
    env.FailCall(2, EIO);
    // The message names the old path, since it was the removal that failed.
    EXPECT_EQ(env.RenameNoReplace("/pkt/a.fileroll", "/pkt/a.pkt").message(), "/pkt/a.fileroll: " + Reason(EIO));
    ASSERT_EQ(env.calls().size(), 2u);
    EXPECT_EQ(env.calls()[0].kind, Kind::kRenameNoReplace);
    EXPECT_EQ(env.calls()[1].kind, Kind::kRemoveFile);
    bool same = false;
    ASSERT_TRUE(env.SameFile("/pkt/a.fileroll", "/pkt/a.pkt", &same).ok());
    EXPECT_TRUE(same);
    // Both calls are already made, and SameFile is not counted, so the process is dead from here
    // on.
    env.CrashAfter(2);
    killed ? env.NewProcess() : env.Recover();
    const std::vector<std::string> names = killed ? std::vector<std::string>{"a.fileroll", "a.pkt"}
                                                  : std::vector<std::string>{"a.fileroll"};
    EXPECT_EQ(env.Names("/pkt"), names);
    // After the power cut a.pkt is gone and there is nothing to compare, so `same` has to start
    // out false for that case.
    same = false;
    if (killed) {
      ASSERT_TRUE(env.SameFile("/pkt/a.fileroll", "/pkt/a.pkt", &same).ok());
    }
    EXPECT_EQ(same, killed) << "names of one file stay one file";
    // A new target name is used because a.pkt is still there after the kill, and this rename does
    // not replace. That it succeeds also shows the planned stop is gone.
    EXPECT_TRUE(env.RenameNoReplace("/pkt/a.fileroll", "/pkt/b.pkt").ok());
    EXPECT_EQ(env.ReadFile("/pkt/b.pkt"), "packet");
  }
}

TEST(FakeEnv, ProgramDirIsArgv0UpToItsLastSeparator) {
  FakeEnv env;
  // The separator stays at the end, so that a file name can be added directly. Without a
  // separator, or with a null argv[0], the answer is empty.
  EXPECT_EQ(env.ProgramDir("/usr/bin/fileroll"), "/usr/bin/");
  EXPECT_EQ(env.ProgramDir("fileroll"), "");
  EXPECT_EQ(env.ProgramDir(nullptr), "");
  env.SetProgramDir("/opt/fileroll/");
  // The same argument gave "" above: a folder that was set wins over argv[0].
  EXPECT_EQ(env.ProgramDir("fileroll"), "/opt/fileroll/");
}

}  // namespace
}  // namespace fileroll
