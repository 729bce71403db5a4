/*
 * Simulates a file system in memory, with planned faults, process deaths and power cuts. Names
 * live in two trees, live_ for what the program sees and durable_ for what outlasts a power cut,
 * and each regular file's Inode likewise holds current and durable bytes. A file survives Recover
 * only if its bytes were synced and its name reached durable_ through SyncFolder or the test's own
 * setup. Most calls of the program take mutex_ and go through Enter, which numbers them and
 * applies the planned faults. Objects handed out carry the epoch they were made in, so those of an
 * ended process fail with EIO.
 */
#include "fake_env.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/program_path.h"

namespace fileroll::testing {

namespace {

// A test that asks for a world the file system cannot hold fails with this.
using Misuse = std::logic_error;

bool IsSeparator(char c) { return c == '/' || c == kSeparator; }

// Where the keys of a folder's entries begin.
std::string ChildPrefix(const std::string& folderKey) {
  // The root's key already ends in its separator; adding another would give "//", which no key
  // begins with.
  return folderKey == "/" ? folderKey : folderKey + '/';
}

// Calls `visit(key, entry)` for each entry right inside the folder.
template <typename TreeT, typename Visit>
void ForEachChild(TreeT& tree, const std::string& folderKey, Visit visit) {
  // The tree is ordered, so all keys below the folder are neighbours. For "/a" the prefix is
  // "/a/": "/a/b" is visited, "/a/b/c" is skipped as deeper, and "/ab" does not match. The size
  // check keeps the root from being its own child. visit must not add or erase entries of the same
  // tree during the walk.
  const std::string prefix = ChildPrefix(folderKey);
  for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.starts_with(prefix); ++it) {
    if (it->first.size() > prefix.size() && it->first.find('/', prefix.size()) == std::string::npos) {
      visit(it->first, it->second);
    }
  }
}

}  // namespace

// What every object handed out holds: its file, named by the path the
// program gave, and the run it belongs to.
struct FakeEnv::Handle {
  Handle(FakeEnv* env, std::string path, std::shared_ptr<Inode> inode)
      : env(env), epoch(env->epoch_), path(std::move(path)), inode(std::move(inode)) {}
  // The caller holds mutex_. Passing the handle's own epoch, not the current one, is what makes an
  // object of an ended process fail.
  Status Enter(CallKind kind, int* fault) const { return env->Enter(kind, path, epoch, fault); }

  // Not owned: the FakeEnv must outlive every object it hands out.
  FakeEnv* env;
  std::uint64_t epoch;
  std::string path;
  std::shared_ptr<Inode> inode;  // null for a folder, and a published file
};

// Reads from the start of the file as it is, not as it was when opened.
class FakeEnv::Reader : public SequentialFile {
 public:
  // Built in OpenRegular with mutex_ held. The length is taken once, so Length keeps its answer
  // when the file grows or shrinks later, while Read follows the bytes as they are.
  explicit Reader(Handle handle)
      : h_(std::move(handle)), length_(static_cast<std::int64_t>(h_.inode->bytes.size())) {}

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kRead, &fault));
    const std::string& bytes = h_.inode->bytes;
    std::size_t take = position_ < bytes.size() ? std::min(n, bytes.size() - position_) : 0;
    // A short read halves the count but never down to 0, which a reader would take for the end of
    // the file: 10 bytes become 5, and 1 stays 1.
    if (fault == kShortRead && take > 1) take /= 2;
    if (take > 0) std::memcpy(buffer, bytes.data() + position_, take);
    position_ += take;
    *got = take;
    return Status::Ok();
  }
  std::int64_t Length() const override { return length_; }

 private:
  Handle h_;
  std::int64_t length_;
  std::size_t position_ = 0;
};

class FakeEnv::FolderView : public fileroll::Folder {
 public:
  // Holds a path and no inode, so each call looks the folder up anew. Names are added straight to
  // that path, which therefore has to end in a separator.
  explicit FolderView(Handle handle) : h_(std::move(handle)) {}

  Status List(Listing* listing) override {
    return h_.env->ListIn(CallKind::kFolderList, h_.path, h_.epoch, listing);
  }
  Status Open(const std::string& name, std::unique_ptr<SequentialFile>* file) override {
    return h_.env->OpenRegular(CallKind::kFolderOpen, h_.path + name, h_.epoch, file);
  }
  Status Length(const std::string& name, std::int64_t* length) override {
    return h_.env->LengthOf(h_.path + name, h_.epoch, length);
  }

 private:
  Handle h_;
};

class FakeEnv::Locked : public LockedFile {
 public:
  // Lock calls this with mutex_ held, after checking that the file is free, so the flag is set
  // here without locking.
  explicit Locked(Handle handle) : h_(std::move(handle)) { h_.inode->locked = true; }
  // A dead process's lock went with it (see NewProcess); one taken since
  // is the new process's.
  ~Locked() override {
    const std::lock_guard lock(h_.env->mutex_);
    if (h_.epoch == h_.env->epoch_) h_.inode->locked = false;
  }

  Status Length(std::int64_t* length) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kLength, &fault));
    *length = static_cast<std::int64_t>(h_.inode->bytes.size());
    return Status::Ok();
  }
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kReadAt, &fault));
    return ReadWhole(*h_.inode, offset, buffer, n, h_.path, fault);
  }
  Status WriteAt(std::int64_t offset, std::string_view data) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kWriteAt, &fault));
    return h_.env->Write(*h_.inode, offset, data, h_.path, fault);
  }
  Status Truncate(std::int64_t length) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kTruncate, &fault));
    // Checked before the cast, which would turn a negative length into a huge size.
    if (length < 0) return Status::FromErrno(h_.path, EINVAL);
    // A length past the end pads the file with zero bytes. The durable bytes stay as they were
    // until Sync.
    h_.inode->bytes.resize(static_cast<std::size_t>(length));
    return Status::Ok();
  }
  Status Sync() override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kSync, &fault));
    // Only the bytes become durable. A new file whose folder was not synced still vanishes in
    // Recover, as its name is missing from durable_.
    h_.inode->durable = h_.inode->bytes;
    return Status::Ok();
  }

 private:
  Handle h_;
};

// Its bytes count against the space limit while it lives (see unnamed_).
class FakeEnv::Scratch : public ScratchFile {
 public:
  // The handle's path is the folder the file was asked for in, so planned faults on its reads and
  // writes must name that folder.
  explicit Scratch(Handle handle) : h_(std::move(handle)) {}

  Status WriteAt(std::int64_t offset, std::string_view data) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kWriteAt, &fault));
    return h_.env->Write(*h_.inode, offset, data, h_.path, fault);
  }
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kReadAt, &fault));
    return ReadWhole(*h_.inode, offset, buffer, n, h_.path, fault);
  }

 private:
  Handle h_;
};

// Holds its inode until Publish hands it to the target's name.
class FakeEnv::Temp : public TempFile {
 public:
  explicit Temp(Handle handle) : h_(std::move(handle)) {}

  Status Append(std::string_view data) override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kAppend, &fault));
    // The inode is gone once Publish was tried, whether it worked or not. The call has been
    // numbered by then, so it still counts.
    if (!h_.inode) return Status::FromErrno(h_.path, EBADF);
    const auto end = static_cast<std::int64_t>(h_.inode->bytes.size());
    return h_.env->Write(*h_.inode, end, data, h_.path, fault);
  }
  Status Sync() override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    FILEROLL_TRY(h_.Enter(CallKind::kSync, &fault));
    if (!h_.inode) return Status::FromErrno(h_.path, EBADF);
    h_.inode->durable = h_.inode->bytes;
    return Status::Ok();
  }
  // Closes the file whatever comes of it: a failed Publish leaves nothing.
  Status Publish() override {
    const std::lock_guard lock(h_.env->mutex_);
    int fault = 0;
    const Status entered = h_.Enter(CallKind::kPublish, &fault);
    // Taken out before the status of Enter is looked at, so even a refused Publish closes the
    // file. If nothing else holds the inode on return, it is freed and its bytes stop counting
    // against the space limit.
    const std::shared_ptr<Inode> inode = std::move(h_.inode);
    FILEROLL_TRY(entered);
    if (!inode) return Status::FromErrno(h_.path, EBADF);
    return h_.env->Rename(inode, h_.path);
  }

 private:
  Handle h_;
};

FakeEnv::FakeEnv() {
  // The root goes into both trees by hand, because MakeFolder starts at the first name below it.
  live_["/"] = Entry{};
  durable_["/"] = Entry{};
  MakeFolder(currentFolder_);
}

void FakeEnv::SetCurrentFolder(std::string folder) {
  // Key puts this folder directly in front of a relative path, so it should end in a separator:
  // "/a/" and "b" give "/a/b", but "/a" and "b" give "/ab". The folder is not created here.
  if (folder.empty() || !IsSeparator(folder.front())) throw Misuse("not absolute: " + folder);
  currentFolder_ = std::move(folder);
}

void FakeEnv::MakeFolder(const std::string& path) {
  const std::string key = Key(path);
  // Walks the path from the top: "/a/b" makes or checks "/a", then "/a/b", where find returns npos
  // and the loop ends. New folders go into both trees, so a test's setup outlasts Recover without
  // a SyncFolder.
  for (std::size_t end = key.find('/', 1); ; end = key.find('/', end + 1)) {
    const std::string folder = key.substr(0, end);
    const Entry* entry = Find(folder);
    if (entry == nullptr) {
      Place(folder, Create(folder, Kind::kFolder));
    } else if (entry->kind != Kind::kFolder) {
      throw Misuse("a file is in the way of folder " + path);
    }
    if (end == std::string::npos) return;
  }
}

void FakeEnv::WriteFile(const std::string& path, std::string_view bytes) {
  const std::string key = Key(path);
  int error = 0;
  Entry* entry = Locate(key, &error);
  if (error != 0 || (entry != nullptr && entry->kind != Kind::kRegular)) {
    throw Misuse("cannot write file " + path);
  }
  // An existing file keeps its inode, so objects already open on it see the new bytes. The space
  // limit is not applied here, nor is the call numbered.
  Entry& file = entry != nullptr ? *entry : Create(key, Kind::kRegular);
  file.inode->bytes = bytes;
  file.inode->durable = bytes;
  Place(path, file);
}

void FakeEnv::MakeSpecial(const std::string& path) {
  const std::string key = Key(path);
  int error = 0;
  Entry* entry = Locate(key, &error);
  if (error != 0 || entry != nullptr) {
    throw Misuse("cannot make special file " + path);
  }
  Place(path, Create(key, Kind::kSpecial));
}

void FakeEnv::HoldLock(const std::string& path) {
  if (!Exists(path)) WriteFile(path, "");
  const Entry* entry = Find(Key(path));
  if (entry == nullptr || entry->kind != Kind::kRegular) {
    throw Misuse("cannot lock " + path);
  }
  // Kept apart from locked, which EndProcess clears: a lock held by another process must survive
  // the death of this one.
  entry->inode->heldElsewhere = true;
}

std::optional<std::string> FakeEnv::ReadFile(const std::string& path) const {
  const Entry* entry = Find(Key(path));
  if (entry == nullptr || entry->kind != Kind::kRegular) return std::nullopt;
  // These are the live bytes, synced or not. To see what a power cut leaves, call Recover first.
  return entry->inode->bytes;
}

bool FakeEnv::Exists(const std::string& path) const { return Find(Key(path)) != nullptr; }

std::vector<std::string> FakeEnv::Names(const std::string& folder) const {
  std::vector<std::string> names;
  ForEachChild(live_, Key(folder), [&](const std::string& key, const Entry&) {
    names.push_back(key.substr(key.rfind('/') + 1));
  });
  return names;
}

// Counts the files with a name plus scratch and temp files still held by someone. Write calls this
// with mutex_ held, so it takes no lock itself.
std::int64_t FakeEnv::UsedSpace() const {
  std::size_t used = 0;
  for (const auto& [key, entry] : live_) {
    if (entry.inode) used += entry.inode->bytes.size();
  }
  for (const std::weak_ptr<Inode>& unnamed : unnamed_) {
    if (const std::shared_ptr<Inode> inode = unnamed.lock()) used += inode->bytes.size();
  }
  return static_cast<std::int64_t>(used);
}

// The error is an errno number, or kShortRead or kShortWrite for a partial transfer. The path must
// be spelled as the program passes it, and nth counts from 1 within one process. Plan it after
// NewProcess or Recover, since both drop all plans.
void FakeEnv::FailCall(const Call& call, int error) { callFaults_[CallKey{call.kind, call.path, call.nth}] = error; }

void FakeEnv::CrashAfter(const Call& call) { crashAfterCall_ = CallKey{call.kind, call.path, call.nth}; }

void FakeEnv::NewProcess() {
  const std::lock_guard lock(mutex_);
  EndProcess();
}

// Shared by NewProcess and Recover, which both hold mutex_. Raising the epoch cuts off every
// object of the old run. Live names and bytes stay, synced or not: a process that dies loses no
// data already written, only a power cut does.
void FakeEnv::EndProcess() {
  ++epoch_;
  calls_.clear();
  callsOn_.clear();
  faults_.clear();
  callFaults_.clear();
  crashAfter_.reset();
  crashAfterCall_.reset();
  for (auto& [key, entry] : live_) {
    // The old Locked objects no longer clear this flag, as their epoch is past, so it has to be
    // done here or the new process could never lock the file.
    if (entry.inode) entry.inode->locked = false;
  }
}

void FakeEnv::Recover() {
  const std::lock_guard lock(mutex_);
  EndProcess();
  unnamed_.clear();
  // Unsynced names go here and unsynced bytes in the loop below. A file synced at "abc" and then
  // extended to "abcdef" comes back as "abc".
  live_ = durable_;
  // Names of one file stay one file.
  std::map<const Inode*, std::shared_ptr<Inode>> fresh;
  for (auto& [key, entry] : live_) {
    if (!entry.inode) continue;
    // A fresh inode: nothing an object of the dead run holds can reach it.
    std::shared_ptr<Inode>& inode = fresh[entry.inode.get()];
    // The map is keyed by the old inode's address. durable_ keeps those old inodes alive until the
    // loop is over, so no address can be reused for another file meanwhile.
    if (!inode) inode = std::make_shared<Inode>(Inode{.bytes = entry.inode->durable, .durable = entry.inode->durable});
    entry.inode = inode;
  }
  durable_ = live_;
}

Status FakeEnv::OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) {
  return OpenRegular(CallKind::kOpenForReading, path, epoch_, file);
}

Status FakeEnv::List(const std::string& path, Listing* listing) {
  return ListIn(CallKind::kList, path, epoch_, listing);
}

// Serves List and FolderView::List, which differ in the kind they are counted under and the epoch
// they pass: the current one, or that of the folder object.
Status FakeEnv::ListIn(CallKind kind, const std::string& path, std::uint64_t epoch, Listing* listing) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(kind, path, epoch, &fault));
  FILEROLL_TRY(FolderAt(path));
  const std::string key = Key(path);
  // Newest first: any order but the sorted one, and always the same.
  std::vector<std::tuple<std::uint64_t, std::string, EntryType>> found;
  ForEachChild(live_, key, [&](const std::string& child, const Entry& entry) {
    // The serial comes first in the tuple, so the reversed sort below puts the latest entry on
    // top. Create gives a fresh serial, so a renamed or published file moves to the front.
    found.emplace_back(entry.serial, child.substr(child.rfind('/') + 1),
                       entry.kind == Kind::kRegular ? EntryType::kRegular : EntryType::kNotRegular);
  });
  std::sort(found.rbegin(), found.rend());
  *listing = Listing{};
  for (const auto& [serial, name, type] : found) {
    // Names and types are filled in step: the type at an index belongs to the name at that index.
    listing->names.Add(name);
    listing->types.push_back(type);
  }
  return Status::Ok();
}

Status FakeEnv::OpenFolder(const std::string& path, std::unique_ptr<fileroll::Folder>* folder) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kOpenFolder, path, epoch_, &fault));
  FILEROLL_TRY(FolderAt(path));
  *folder = std::make_unique<FolderView>(Handle(this, path, nullptr));
  return Status::Ok();
}

Status FakeEnv::Lock(const std::string& path, std::unique_ptr<LockedFile>* file) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kLock, path, epoch_, &fault));
  const std::string key = Key(path);
  int error = 0;
  Entry* entry = Locate(key, &error);
  if (error != 0) return Status::FromErrno(path, error);
  // A missing file is created empty, in live_ only. Its name is lost in Recover unless its folder
  // is synced first.
  if (entry == nullptr) entry = &Create(key, Kind::kRegular);
  // This has to come before the lock check, because folders and special files have no inode to
  // look at.
  if (entry->kind != Kind::kRegular) return Status::NotRegular(path);
  if (entry->inode->locked || entry->inode->heldElsewhere) return Status::Locked(path);
  *file = std::make_unique<Locked>(Handle(this, path, entry->inode));
  return Status::Ok();
}

Status FakeEnv::NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kNewScratchFile, folder, epoch_, &fault));
  FILEROLL_TRY(FolderAt(folder));
  const auto inode = std::make_shared<Inode>();
  // unnamed_ holds weak pointers: the bytes count as used space while the Scratch lives and drop
  // out when it is destroyed.
  unnamed_.push_back(inode);
  *file = std::make_unique<Scratch>(Handle(this, folder, inode));
  return Status::Ok();
}

Status FakeEnv::NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kNewTempFile, target, epoch_, &fault));
  int error = 0;
  // Only the folders above the target matter here, so the returned entry is ignored. Whether the
  // target itself is a folder is checked in Rename, at Publish time.
  Locate(Key(target), &error);
  if (error != 0) return Status::FromErrno(target, error);
  const auto inode = std::make_shared<Inode>();
  unnamed_.push_back(inode);
  *file = std::make_unique<Temp>(Handle(this, target, inode));
  return Status::Ok();
}

Status FakeEnv::RemoveFile(const std::string& path) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kRemoveFile, path, epoch_, &fault));
  Entry* entry = nullptr;
  FILEROLL_TRY(EntryAt(path, &entry));
  if (entry->kind == Kind::kFolder) return Status::FromErrno(path, EISDIR);
  // Only the live name goes. Objects open on the file keep its inode, and durable_ keeps the name,
  // so Recover brings the file back unless the folder is synced first.
  live_.erase(Key(path));
  return Status::Ok();
}

Status FakeEnv::SyncFolder(const std::string& path) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kSyncFolder, path, epoch_, &fault));
  FILEROLL_TRY(FolderAt(path));
  const std::string key = Key(path);
  // The keys are collected first, since erasing inside the walk would invalidate its iterator.
  std::vector<std::string> gone;
  ForEachChild(durable_, key, [&](const std::string& child, const Entry&) { gone.push_back(child); });
  for (const std::string& child : gone) durable_.erase(child);
  // This makes names durable, not bytes. A file created and written but never synced itself comes
  // back from Recover under its name, but empty. Entries in deeper folders need a SyncFolder of
  // their own.
  ForEachChild(live_, key, [&](const std::string& child, const Entry& entry) { durable_[child] = entry; });
  return Status::Ok();
}

Status FakeEnv::RenameNoReplace(const std::string& from, const std::string& to) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  // Counted under the new name, so a planned fault must give `to` as its path.
  FILEROLL_TRY(Enter(CallKind::kRenameNoReplace, to, epoch_, &fault));
  Entry* source = nullptr;
  FILEROLL_TRY(EntryAt(from, &source));
  if (source->kind != Kind::kRegular) return Status::FromErrno(from, EISDIR);
  int error = 0;
  const Entry* taken = Locate(Key(to), &error);
  if (error != 0) return Status::FromErrno(to, error);
  // Also the answer when both paths lead to the same name, since the source itself is then found
  // as taken.
  if (taken != nullptr) return Status::FromErrno(to, EEXIST);
  const std::shared_ptr<Inode> inode = source->inode;
  Create(Key(to), Kind::kRegular, inode);
  // Acts as a link followed by an unlink, with the second half numbered as a RemoveFile of `from`.
  // A fault or crash between the two leaves both names on one inode.
  if (renameInTwoSteps_) FILEROLL_TRY(Enter(CallKind::kRemoveFile, from, epoch_, &fault));
  live_.erase(Key(from));
  return Status::Ok();
}

Status FakeEnv::SameFile(const std::string& a, const std::string& b, bool* same) {
  const std::lock_guard lock(mutex_);
  *same = false;
  // This query is not numbered and takes no planned faults, so it does not shift the call numbers
  // of a test; it only fails once the process is dead.
  if (Dead()) return Status::FromErrno(a, EIO);
  Entry* first = nullptr;
  Entry* second = nullptr;
  FILEROLL_TRY(EntryAt(a, &first));
  FILEROLL_TRY(EntryAt(b, &second));
  *same = first == second || (first->inode && first->inode == second->inode);
  return Status::Ok();
}

Status FakeEnv::CurrentFolder(std::string* folder) {
  const std::lock_guard lock(mutex_);
  *folder = currentFolder_;
  return Status::Ok();
}

Status FakeEnv::CheckWritableFolder(const std::string& path) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kCheckWritableFolder, path, epoch_, &fault));
  // An existing folder counts as writable; a test that wants a refusal plans one with FailCall.
  return FolderAt(path);
}

Status FakeEnv::AppendLine(const std::string& path, std::string_view line) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kAppendLine, path, epoch_, &fault));
  const std::string key = Key(path);
  int error = 0;
  Entry* entry = Locate(key, &error);
  if (error != 0) return Status::FromErrno(path, error);
  if (entry != nullptr && entry->kind != Kind::kRegular) return Status::NotRegular(path);
  Entry& file = entry != nullptr ? *entry : Create(key, Kind::kRegular);
  // Half the line stays in the file when the append fails: of 9 bytes, 4 are kept. This path does
  // not go through Write, so the space limit is not applied to log lines.
  if (fault == kShortWrite) {
    file.inode->bytes.append(line.substr(0, line.size() / 2));
    return Status::FromErrno(path, ENOSPC);
  }
  file.inode->bytes.append(line);
  return Status::Ok();
}

Status FakeEnv::WriteTarget(const std::string& path, std::string* target) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kWriteTarget, path, epoch_, &fault));
  int error = 0;
  const Entry* entry = Locate(Key(path), &error);
  // The error from Locate is not passed on: a missing file, or a missing folder above it, is no
  // failure here.
  if (entry != nullptr && entry->kind == Kind::kSpecial) return Status::NotRegular(path);
  *target = path;
  return Status::Ok();
}

std::int64_t FakeEnv::FreeSpace(int drive) {
  const auto it = freeSpace_.find(drive);
  // A drive the test set nothing for reports -1. This is independent of the space limit that Write
  // applies.
  return it == freeSpace_.end() ? -1 : it->second;
}

std::string FakeEnv::ProgramDir(const char* argv0) {
  if (programDir_) return *programDir_;
  const std::string path = argv0 != nullptr ? argv0 : "";
  const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  // base() points just past the last separator, so the separator is kept: "/opt/x/prog" gives
  // "/opt/x/". Without one the result is empty.
  return std::string(path.begin(), last.base());
}

std::string FakeEnv::Variable(const char* name) {
  const auto it = variables_.find(name);
  return it == variables_.end() ? std::string() : it->second;
}

// Turns a path into the form both trees are keyed by: absolute, with single '/' separators and
// none at the end, so "//a///b/" becomes "/a/b". Applying it to a key changes nothing, which lets
// Place accept either. "." and ".." are not resolved but kept as ordinary names.
std::string FakeEnv::Key(const std::string& path) const {
  const std::string full = !path.empty() && IsSeparator(path.front()) ? path : currentFolder_ + path;
  std::string key;
  for (std::size_t i = 0; i < full.size();) {
    const auto end = std::find_if(full.begin() + static_cast<std::ptrdiff_t>(i), full.end(), IsSeparator);
    const std::size_t stop = static_cast<std::size_t>(end - full.begin());
    if (stop > i) key.append("/").append(full, i, stop - i);
    i = stop + 1;
  }
  return key.empty() ? "/" : key;
}

// Returns the live entry, checking first that everything above it is a folder: for "/a/b/c" it
// looks at "/a" and "/a/b". A null result with *error 0 means that only the last name is missing,
// which callers that create files rely on.
FakeEnv::Entry* FakeEnv::Locate(const std::string& key, int* error) {
  *error = 0;
  for (std::size_t end = key.find('/', 1); end != std::string::npos; end = key.find('/', end + 1)) {
    const auto it = live_.find(key.substr(0, end));
    if (it == live_.end()) *error = ENOENT;
    else if (it->second.kind != Kind::kFolder) *error = ENOTDIR;
    if (*error != 0) return nullptr;
  }
  const auto it = live_.find(key);
  return it == live_.end() ? nullptr : &it->second;
}

Status FakeEnv::EntryAt(const std::string& path, Entry** entry) {
  int error = 0;
  *entry = Locate(Key(path), &error);
  // For callers that need the entry to exist, a missing last name becomes an error too.
  if (error == 0 && *entry == nullptr) error = ENOENT;
  return error == 0 ? Status::Ok() : Status::FromErrno(path, error);
}

Status FakeEnv::FolderAt(const std::string& path) {
  Entry* entry = nullptr;
  FILEROLL_TRY(EntryAt(path, &entry));
  return entry->kind == Kind::kFolder ? Status::Ok() : Status::FromErrno(path, ENOTDIR);
}

const FakeEnv::Entry* FakeEnv::Find(const std::string& key) const {
  const auto it = live_.find(key);
  return it == live_.end() ? nullptr : &it->second;
}

// The gate for numbered calls; the caller holds mutex_. A failing status means the call must do
// nothing more. With an Ok status, *fault may still ask for a short transfer, which only the
// reading and writing calls heed.
Status FakeEnv::Enter(CallKind kind, const std::string& path, std::uint64_t epoch, int* fault) {
  *fault = 0;
  // The process is dead: it has no say any more, and no number.
  if (epoch != epoch_ || Dead()) return Status::FromErrno(path, EIO);
  // Counted by kind and by the path as spelled, not by its key, so "/a//b" and "/a/b" count apart.
  // A call refused by a fault is counted too: a retry after the first failed is the second.
  const std::uint64_t nth = ++callsOn_[{kind, path}];
  calls_.push_back(Call{kind, path, nth});
  const CallKey key{kind, path, nth};
  // Dead was checked above, before this is set, so the named call itself still goes ahead.
  if (crashAfterCall_ == key) crashAfter_ = calls_.size();
  const auto byNumber = faults_.find(calls_.size());
  const auto byCall = callFaults_.find(key);
  // A fault planned by the overall call number wins over one planned by kind, path and count.
  const int planned = byNumber != faults_.end() ? byNumber->second : byCall != callFaults_.end() ? byCall->second : 0;
  if (planned == 0) return Status::Ok();
  if (planned == kShortRead || planned == kShortWrite) {
    *fault = planned;
    return Status::Ok();
  }
  return Status::FromErrno(path, planned);
}

// Takes the entry by value, as callers pass a reference into live_ itself. Both trees end up with
// the same inode, so later writes show in both, while its durable bytes change only on a sync.
void FakeEnv::Place(const std::string& path, Entry entry) {
  const std::string key = Key(path);
  live_[key] = entry;
  durable_[key] = std::move(entry);
}

// Adds the name to live_ alone, replacing an entry already there. Rename passes an existing inode
// to give it a name; otherwise a regular file gets a new, empty one.
FakeEnv::Entry& FakeEnv::Create(const std::string& key, Kind kind, std::shared_ptr<Inode> inode) {
  if (kind == Kind::kRegular && !inode) inode = std::make_shared<Inode>();
  Entry& entry = live_[key];
  entry = Entry{.kind = kind, .inode = std::move(inode), .serial = ++serial_};
  return entry;
}

Status FakeEnv::OpenRegular(CallKind kind, const std::string& path, std::uint64_t epoch,
                            std::unique_ptr<SequentialFile>* file) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(kind, path, epoch, &fault));
  Entry* entry = nullptr;
  FILEROLL_TRY(EntryAt(path, &entry));
  if (entry->kind != Kind::kRegular) return Status::NotRegular(path);
  *file = std::make_unique<Reader>(Handle(this, path, entry->inode));
  return Status::Ok();
}

Status FakeEnv::LengthOf(const std::string& path, std::uint64_t epoch, std::int64_t* length) {
  const std::lock_guard lock(mutex_);
  int fault = 0;
  FILEROLL_TRY(Enter(CallKind::kFolderLength, path, epoch, &fault));
  Entry* entry = nullptr;
  FILEROLL_TRY(EntryAt(path, &entry));
  if (entry->kind != Kind::kRegular) return Status::NotRegular(path);
  *length = static_cast<std::int64_t>(entry->inode->bytes.size());
  return Status::Ok();
}

Status FakeEnv::ReadWhole(const Inode& inode, std::int64_t offset, char* buffer, std::size_t n,
                          const std::string& path, int fault) {
  if (offset < 0) return Status::FromErrno(path, EINVAL);
  const std::size_t start = static_cast<std::size_t>(offset);
  const std::size_t size = inode.bytes.size();
  std::size_t take = start < size ? std::min(n, size - start) : 0;
  // Unlike Reader::Read, this may halve 1 byte to 0, as any shortfall is reported as EIO below and
  // cannot pass for the end of the file.
  if (fault == kShortRead && take > 0) take /= 2;
  if (take > 0) std::memcpy(buffer, inode.bytes.data() + start, take);
  // The file is shorter than the transfer.
  return take < n ? Status::FromErrno(path, EIO) : Status::Ok();
}

Status FakeEnv::Write(Inode& inode, std::int64_t offset, std::string_view data, const std::string& path,
                      int fault) {
  // The caller holds mutex_. Bytes that fit are kept even when the call then fails with ENOSPC, so
  // a failed write can leave a partial record.
  if (offset < 0) return Status::FromErrno(path, EINVAL);
  const std::size_t start = static_cast<std::size_t>(offset);
  std::size_t n = fault == kShortWrite ? data.size() / 2 : data.size();
  const std::size_t size = inode.bytes.size();
  // Overwriting bytes the file already has needs no room, so only growth is checked against the
  // limit.
  if (spaceLimit_ && start + n > size) {
    // A file grows by the hole up to `start` too.
    const std::int64_t room = std::max<std::int64_t>(0, *spaceLimit_ - UsedSpace());
    // With 10 bytes in the file, 8 to write at 12 and room for 5, end is min(20, 15) = 15 and 3
    // bytes are written. With room for 1, end is 11, before start, and nothing is written.
    const std::size_t end = std::min(start + n, size + static_cast<std::size_t>(room));
    n = end > start ? end - start : 0;
  }
  if (n > 0) {
    // resize fills a gap between the old end and start with zero bytes.
    if (start + n > size) inode.bytes.resize(start + n);
    inode.bytes.replace(start, n, data.data(), n);
  }
  return n < data.size() ? Status::FromErrno(path, ENOSPC) : Status::Ok();
}

Status FakeEnv::Rename(const std::shared_ptr<Inode>& inode, const std::string& target) {
  const std::string key = Key(target);
  int error = 0;
  const Entry* entry = Locate(key, &error);
  if (error == 0 && entry != nullptr && entry->kind == Kind::kFolder) error = EISDIR;
  if (error != 0) return Status::FromErrno(target, error);
  // Replaces the live entry of an existing target; readers open on the old file keep its inode.
  // The new name is durable only after SyncFolder, and its bytes only if Temp::Sync ran.
  Create(key, Kind::kRegular, inode);
  // Named now, it counts as the file's; drop the stale entries with it.
  std::erase_if(unnamed_, [&](const std::weak_ptr<Inode>& unnamed) {
    // Left in unnamed_, the published file would be counted twice by UsedSpace.
    return unnamed.expired() || unnamed.lock() == inode;
  });
  return Status::Ok();
}

std::string_view Name(FakeEnv::CallKind kind) {
  using K = FakeEnv::CallKind;
  switch (kind) {
    case K::kOpenForReading: return "OpenForReading";
    case K::kList: return "List";
    case K::kLock: return "Lock";
    case K::kNewScratchFile: return "NewScratchFile";
    case K::kNewTempFile: return "NewTempFile";
    case K::kRemoveFile: return "RemoveFile";
    case K::kSyncFolder: return "SyncFolder";
    case K::kFolderOpen: return "Folder::Open";
    case K::kFolderLength: return "Folder::Length";
    case K::kRead: return "Read";
    case K::kLength: return "Length";
    case K::kReadAt: return "ReadAt";
    case K::kWriteAt: return "WriteAt";
    case K::kTruncate: return "Truncate";
    case K::kSync: return "Sync";
    case K::kAppend: return "Append";
    case K::kPublish: return "Publish";
    case K::kOpenFolder: return "OpenFolder";
    case K::kRenameNoReplace: return "RenameNoReplace";
    case K::kCheckWritableFolder: return "CheckWritableFolder";
    case K::kFolderList: return "FolderList";
    case K::kAppendLine: return "AppendLine";
    case K::kWriteTarget: return "WriteTarget";
  }
  return "?";
}

}  // namespace fileroll::testing
