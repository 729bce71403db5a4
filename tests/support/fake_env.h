// An Env that keeps its files in memory, numbers every call that can fail,
// fails the calls a test names and can stop "the process" after any of them
// to show what a power cut would leave on disk.
//
// Paths are strings as the program builds them: absolute when they start
// with a separator ('/', or the system's), else taken in the current folder
// ("/cwd/" unless told otherwise). Repeated and final separators are
// dropped; ".", ".." and drive letters have no meaning here.
// Folders exist only when made; a path under a missing folder is ENOENT and
// one under a file ENOTDIR, both NotFound, as on POSIX.
//
// The crash model follows the classic fault-injection one: a file's bytes
// reach the disk at its Sync, and the creation, replacement or removal of a
// name at the next SyncFolder of its folder. Recover() throws away the rest.
// A file the run never synced after making it comes back empty when its name
// was made durable. A file whose name is gone but is still open does not
// count against the space limit. Torn, partly durable writes are not
// modelled.
//
// The fake must outlive the objects it hands out. One mutex guards its
// state, so that a run's threads may call it and its objects at once; the
// helpers that make the world and look at it are for before and after a run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/env.h"

namespace fileroll::testing {

class FakeEnv : public Env {
 public:
  // Faults that transfer only part: a Read returns fewer bytes (no error);
  // a write keeps a prefix and fails with ENOSPC; a whole ReadAt fills a
  // prefix and fails with EIO, as the seam does when a file ends early. On
  // a call that does not transfer that way they change nothing.
  static constexpr int kShortRead = -1;
  static constexpr int kShortWrite = -2;

  enum class CallKind : std::uint8_t {
    kOpenForReading,
    kList,
    kLock,
    kNewScratchFile,
    kNewTempFile,
    kRemoveFile,
    kSyncFolder,
    kOpenFolder,
    kFolderList,    // path: the folder's
    kFolderOpen,    // path: the folder's path and the name
    kFolderLength,  // the same
    kRead,          // path: the file opened
    kLength,        // of a LockedFile; path: the locked file
    kReadAt,        // of a LockedFile, or a ScratchFile (path: its folder)
    kWriteAt,       // the same
    kTruncate,
    kSync,     // of a LockedFile, or a TempFile (path: its target)
    kAppend,   // path: the TempFile's target
    kPublish,  // the same
    kRenameNoReplace,  // path: the new name
    kCheckWritableFolder,
    kAppendLine,
    kWriteTarget,
  };
  struct Call {
    CallKind kind;
    std::string path;  // as the program gave it
    // Which call of this kind on this path it is, from 1. Unlike its place
    // in calls(), it names the same call in every run of a node when the
    // run's threads interleave their calls differently.
    std::uint64_t nth = 1;
  };

  FakeEnv();

  // The world before the run, made at once and durable. A helper asked for
  // what the file system cannot hold throws std::logic_error.
  void SetCurrentFolder(std::string folder);  // absolute, ending with '/'
  void MakeFolder(const std::string& path);   // and the folders above it
  void WriteFile(const std::string& path, std::string_view bytes);
  void MakeSpecial(const std::string& path);  // a FIFO or device
  // Another run holds the lock of `path` (made empty when missing).
  void HoldLock(const std::string& path);
  void SetTime(const LocalTime& time) { time_ = time; }
  // FreeSpace reports -1 for a drive not set.
  void SetFreeSpace(int drive, std::int64_t bytes) { freeSpace_[drive] = bytes; }
  void SetVariable(const std::string& name, std::string value) { variables_[name] = std::move(value); }
  // ProgramDir then answers `dir` whatever argv[0] is.
  void SetProgramDir(std::string dir) { programDir_ = std::move(dir); }
  // The most bytes all files together may hold, named or not, those made
  // before the run included.
  void SetSpaceLimit(std::int64_t bytes) { spaceLimit_ = bytes; }
  // What Cores answers: with more than one, the run reads and writes on
  // several threads.
  void SetCores(unsigned cores) { cores_ = cores; }
  // A file system without a one-step rename that keeps the target: each
  // RenameNoReplace is then two counted calls, the new name made (counted
  // as a RenameNoReplace) and the old one removed (as a RemoveFile of it).
  void SetRenameInTwoSteps(bool twoSteps) { renameInTwoSteps_ = twoSteps; }

  // What is there now (after Recover: what the crash left).
  std::optional<std::string> ReadFile(const std::string& path) const;
  bool Exists(const std::string& path) const;
  std::vector<std::string> Names(const std::string& folder) const;  // sorted
  std::int64_t UsedSpace() const;

  // Call `n` (counted from 1) fails with `error`: an errno value, or one of
  // the short faults above. EINTR is a plain failure: the seam retries it.
  void FailCall(std::uint64_t n, int error) { faults_[n] = error; }
  // Once call `n` is done the process is dead: every later call fails with
  // EIO, uncounted, and nothing it does reaches what Recover brings back.
  void CrashAfter(std::uint64_t n) { crashAfter_ = n; }
  // The same for the call of `call`'s kind, path and nth, whatever its
  // number turns out to be; a run that never makes it is not disturbed.
  void FailCall(const Call& call, int error);
  void CrashAfter(const Call& call);
  // The state after a power cut (see the top of this file), with no locks
  // held, no faults planned and the numbering and log started afresh.
  // Objects handed out before fail every call from now on.
  void Recover();
  // The calls from now on are a new process's: numbered and logged afresh,
  // with no faults and no stop planned, as after Recover. The process
  // before is gone, ended or killed: its objects fail every call from now
  // on and its locks are released, but the machine stays up, so every name
  // and byte it made stays as it was, and what it never synced a later
  // Recover still takes back.
  void NewProcess();
  // Every counted call so far, in order: call n is calls()[n - 1].
  const std::vector<Call>& calls() const { return calls_; }

  Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) override;
  Status List(const std::string& path, Listing* listing) override;
  Status OpenFolder(const std::string& path, std::unique_ptr<fileroll::Folder>* folder) override;
  Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) override;
  Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) override;
  Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) override;
  Status RemoveFile(const std::string& path) override;
  Status SyncFolder(const std::string& path) override;
  Status RenameNoReplace(const std::string& from, const std::string& to) override;
  // Uncounted: it never fails but on a missing name.
  Status SameFile(const std::string& a, const std::string& b, bool* same) override;
  Status CurrentFolder(std::string* folder) override;
  Status CheckWritableFolder(const std::string& path) override;
  // An appended line is durable only once its file is synced, which no
  // caller does: a log may lose its last lines in a power cut.
  Status AppendLine(const std::string& path, std::string_view line) override;
  // This file system has no links: a FIFO or device is refused.
  Status WriteTarget(const std::string& path, std::string* target) override;
  LocalTime Now() override { return time_; }
  std::int64_t FreeSpace(int drive) override;
  std::string ProgramDir(const char* argv0) override;
  std::string Variable(const char* name) override;
  unsigned Cores() override { return cores_; }

 private:
  struct Handle;
  class Reader;
  class FolderView;
  class Locked;
  class Scratch;
  class Temp;

  struct Inode {
    std::string bytes;
    std::string durable;  // the bytes as of the last Sync
    bool locked = false;  // by a LockedFile of this fake
    bool heldElsewhere = false;
  };
  enum class Kind : std::uint8_t { kFolder, kRegular, kSpecial };
  struct Entry {
    Kind kind = Kind::kFolder;
    std::shared_ptr<Inode> inode;  // of a regular file
    std::uint64_t serial = 0;      // when the name was made: List's order
  };
  using Tree = std::map<std::string, Entry>;  // by absolute path, no final '/'

  std::string Key(const std::string& path) const;
  // The entry at `key`, or null; `*error` is ENOENT or ENOTDIR when a folder
  // above it is missing or is no folder.
  Entry* Locate(const std::string& key, int* error);
  // The entry at `path`, or the failure of looking for it.
  Status EntryAt(const std::string& path, Entry** entry);
  // Ok when `path` is a folder, else the failure of opening it as one.
  Status FolderAt(const std::string& path);
  const Entry* Find(const std::string& key) const;
  // Counts and logs a call and tells how it goes: a failure to return at
  // once, or Ok with `*fault` set to a short fault planned for it, else 0.
  Status Enter(CallKind kind, const std::string& path, std::uint64_t epoch, int* fault);
  bool Dead() const { return crashAfter_ && calls_.size() >= *crashAfter_; }
  // What NewProcess does, the mutex held.
  void EndProcess();
  // Helpers' way in: the entry at `path`, put in both trees.
  void Place(const std::string& path, Entry entry);
  // A new name in the live tree only, as the program makes one.
  Entry& Create(const std::string& key, Kind kind, std::shared_ptr<Inode> inode = nullptr);
  Status OpenRegular(CallKind kind, const std::string& path, std::uint64_t epoch,
                     std::unique_ptr<SequentialFile>* file);
  Status LengthOf(const std::string& path, std::uint64_t epoch, std::int64_t* length);
  Status ListIn(CallKind kind, const std::string& path, std::uint64_t epoch, Listing* listing);
  static Status ReadWhole(const Inode& inode, std::int64_t offset, char* buffer, std::size_t n,
                          const std::string& path, int fault);
  Status Write(Inode& inode, std::int64_t offset, std::string_view data, const std::string& path,
               int fault);
  Status Rename(const std::shared_ptr<Inode>& inode, const std::string& target);

  std::string currentFolder_ = "/cwd/";
  Tree live_;
  Tree durable_;  // the names as of each folder's last SyncFolder
  std::vector<std::weak_ptr<Inode>> unnamed_;  // scratch and temporary files
  std::uint64_t serial_ = 0;
  std::uint64_t epoch_ = 0;  // raised by each new process: older objects are dead
  using CallKey = std::tuple<CallKind, std::string, std::uint64_t>;
  std::vector<Call> calls_;
  std::map<std::pair<CallKind, std::string>, std::uint64_t> callsOn_;  // each Call's nth so far
  std::map<std::uint64_t, int> faults_;
  std::map<CallKey, int> callFaults_;
  std::optional<std::uint64_t> crashAfter_;
  std::optional<CallKey> crashAfterCall_;
  std::optional<std::int64_t> spaceLimit_;
  bool renameInTwoSteps_ = false;
  LocalTime time_;
  std::map<int, std::int64_t> freeSpace_;
  std::map<std::string, std::string> variables_;
  std::optional<std::string> programDir_;
  unsigned cores_ = 1;
  std::mutex mutex_;  // held through each call of the seam
};

// The call's name, "WriteAt" for kWriteAt, for messages.
std::string_view Name(FakeEnv::CallKind kind);

}  // namespace fileroll::testing
