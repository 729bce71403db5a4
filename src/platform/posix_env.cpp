// The Env of POSIX systems. Every call that the system may interrupt is
// retried on EINTR here, so no caller sees it.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "platform/descriptor.h"
#include "platform/descriptor_files.h"
#include "platform/env.h"
#include "platform/folder_stretches.h"
#include "platform/program_path.h"
#include "platform/write_queue.h"

namespace fileroll {

void CloseDescriptor(int fd) { close(fd); }

namespace {

template <typename Call>
auto Retried(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

Status Errno(const std::string& path) { return Status::FromErrno(path, errno); }

// A name holding NUL cannot exist: the system would see a shorter one.
bool Nameable(const std::string& name) { return name.find('\0') == std::string::npos; }

// As many links in a row as the system follows itself.
constexpr int kMaxLinkHops = 40;

const char* FolderArgument(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// A rename that never replaces `to`, in one step: -1 with EINVAL, ENOSYS or
// ENOTSUP where the system or the file system has none.
int RenameExclusive(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
  return Retried([&] { return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); });
#elif defined(SYS_renameat2)
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE of <linux/fs.h>
  return static_cast<int>(Retried([&] { return syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kNoReplace); }));
#else
  (void)from;
  (void)to;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

Status ReadSome(int fd, const std::string& path, char* buffer, std::size_t n, std::size_t* got) {
  const ssize_t read = Retried([&] { return ::read(fd, buffer, n); });
  if (read < 0) return Errno(path);
  *got = static_cast<std::size_t>(read);
  return Status::Ok();
}

Status ReadWholeAt(int fd, const std::string& path, std::int64_t offset, char* buffer, std::size_t n) {
  while (n > 0) {
    const ssize_t got = Retried([&] { return pread(fd, buffer, n, static_cast<off_t>(offset)); });
    if (got < 0) return Errno(path);
    if (got == 0) return Status::FromErrno(path, EIO);  // the file is shorter than it said
    buffer += got;
    offset += got;
    n -= static_cast<std::size_t>(got);
  }
  return Status::Ok();
}

Status WriteWholeAt(int fd, const std::string& path, std::int64_t offset, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put =
        Retried([&] { return pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)); });
    if (put < 0) return Errno(path);
    if (put == 0) return Status::FromErrno(path, ENOSPC);
    offset += put;
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return Status::Ok();
}

Status DescriptorLength(int fd, const std::string& path, std::int64_t* length) {
  struct stat st;
  if (fstat(fd, &st) != 0) return Errno(path);
  *length = static_cast<std::int64_t>(st.st_size);
  return Status::Ok();
}

Status TruncateDescriptor(int fd, const std::string& path, std::int64_t length) {
  return Retried([&] { return ftruncate(fd, static_cast<off_t>(length)); }) == 0 ? Status::Ok() : Errno(path);
}

Status SyncDescriptor(int fd, const std::string& path) {
  return Retried([&] { return fsync(fd); }) == 0 ? Status::Ok() : Errno(path);
}

namespace {

// What a file opened by its own path is named relative to; it outlives every
// such file.
const std::string kNoFolder;

// `name` taken relative to the folder `at` (AT_FDCWD: the current one);
// messages call it `folder` + `name`, a path made only when one is needed
// (a scan opens a hundred thousand TICs).
Status OpenRegular(int at, const std::string& folder, const std::string& name,
                   std::unique_ptr<SequentialFile>* file) {
  if (!Nameable(name)) return Status::FromErrno(folder + name, ENOENT);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
  Descriptor fd(Retried([&] { return openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
  if (fd.get() < 0) return Errno(folder + name);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Errno(folder + name);
  if (!S_ISREG(st.st_mode)) return Status::NotRegular(folder + name);
  *file = std::make_unique<DescriptorSequentialFile>(folder, name, fd.release(), static_cast<std::int64_t>(st.st_size));
  return Status::Ok();
}

// One look at the metadata: opening and closing the file would take two more
// system calls for every announced file, and nothing locks a file against
// reading here.
Status RegularLength(int at, const std::string& folder, const std::string& name, std::int64_t* length) {
  if (!Nameable(name)) return Status::FromErrno(folder + name, ENOENT);
  struct stat st;
  if (Retried([&] { return fstatat(at, name.c_str(), &st, 0); }) != 0) return Errno(folder + name);
  if (!S_ISREG(st.st_mode)) return Status::NotRegular(folder + name);
  *length = static_cast<std::int64_t>(st.st_size);
  return Status::Ok();
}

// Takes over `dir` and closes it.
Status ListOpen(DIR* dir, const std::string& path, Listing* listing) {
  *listing = Listing();
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing->names.Add(name);
#ifdef DT_REG
    listing->types.push_back(EntryTypeOf(entry->d_type));
#else
    listing->types.push_back(EntryType::kUnknown);
#endif
  }
  closedir(dir);
  return error == 0 ? Status::Ok() : Status::FromErrno(path, error);
}

class PosixFolder final : public Folder {
 public:
  // `cores`: how many threads a large folder may be listed on.
  PosixFolder(std::string path, int fd, unsigned cores) : path_(std::move(path)), fd_(fd), cores_(cores) {}

  Status List(Listing* listing) override {
    bool listed = false;
    FILEROLL_TRY(ListInStretches(fd_.get(), path_, cores_, listing, &listed));
    if (listed) return Status::Ok();
    const int copy = fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (dir == nullptr) {
      const Status failed = Errno(path_);
      if (copy >= 0) close(copy);
      return failed;
    }
    rewinddir(dir);
    return ListOpen(dir, path_, listing);
  }
  Status Open(const std::string& name, std::unique_ptr<SequentialFile>* file) override {
    return OpenRegular(fd_.get(), path_, name, file);
  }
  Status Length(const std::string& name, std::int64_t* length) override {
    return RegularLength(fd_.get(), path_, name, length);
  }

 private:
  std::string path_;
  Descriptor fd_;
  unsigned cores_;
};

// With `background` the writes are made on a thread of their own, and a
// read first waits for them. Reads may come from several threads at once.
class PosixScratchFile final : public ScratchFile {
 public:
  PosixScratchFile(std::string folder, int fd, bool background) : folder_(std::move(folder)), fd_(fd) {
    if (background) {
      queue_ = std::make_unique<WriteQueue>([this](std::int64_t offset, std::string_view data) {
        return WriteWholeAt(fd_.get(), folder_, offset, data);
      });
    }
  }
  Status WriteAt(std::int64_t offset, std::string_view data) override {
    if (queue_) return queue_->Add(offset, data);
    return WriteWholeAt(fd_.get(), folder_, offset, data);
  }
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    if (queue_) FILEROLL_TRY(queue_->Drain());
    return ReadWholeAt(fd_.get(), folder_, offset, buffer, n);
  }

 private:
  std::string folder_;
  Descriptor fd_;
  std::unique_ptr<WriteQueue> queue_;  // last: gone before the descriptor
};

// A name for the temporary file of `target` that no other file has yet.
std::string TempName(const std::string& target, unsigned attempt) {
  char suffix[16];
  const unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u + attempt * 40503u +
                       static_cast<unsigned>(std::time(nullptr));
  std::snprintf(suffix, sizeof suffix, "%06x", mix & 0xFFFFFFu);
  return target + std::string(kTempFileMark) + suffix;
}

class PosixTempFile final : public TempFile {
 public:
  // With `name` the file already has that name; else it has none yet. With
  // `background` the writes past the first few megabytes are made on a
  // thread of their own: a daily report is written sooner than that thread
  // is started and handed its pieces.
  PosixTempFile(std::string target, int fd, std::string name, bool background)
      : target_(std::move(target)), fd_(fd), name_(std::move(name)), background_(background) {}
  ~PosixTempFile() override {
    queue_.reset();
    fd_.Reset();
    if (!name_.empty()) unlink(name_.c_str());
  }

  Status Append(std::string_view data) override {
    if (Queued()) return queue_->Add(0, data);
    return WriteOut(data);
  }
  Status AppendOwned(std::string&& data) override {
    if (Queued()) return queue_->AddOwned(0, std::move(data));
    return WriteOut(data);
  }
  Status Sync() override {
    if (queue_) FILEROLL_TRY(queue_->Drain());
    return SyncDescriptor(fd_.get(), target_);
  }

  Status Publish() override {
    if (queue_) {
      FILEROLL_TRY(queue_->Drain());
      queue_.reset();
    }
    if (name_.empty()) FILEROLL_TRY(GiveName());
    if (close(fd_.release()) != 0) return Errno(target_);
    if (Retried([&] { return rename(name_.c_str(), target_.c_str()); }) != 0) return Errno(target_);
    name_.clear();
    return Status::Ok();
  }

 private:
  // A file without a name gets one beside its target: the rename can then
  // put it over the target in one step, which a link cannot.
  Status GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = TempName(target_, attempt);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        return Status::Ok();
      }
      if (errno != EEXIST) break;
    }
    return Errno(target_);
  }

  // Whether the writes go through the queue, which is started once the
  // writes made in the caller reach kWrittenInTurn: every write before it
  // is then done, so the file's bytes stay in order.
  bool Queued() {
    constexpr off_t kWrittenInTurn = off_t{4} << 20;
    if (!queue_ && background_ && written_ >= kWrittenInTurn) {
      queue_ = std::make_unique<WriteQueue>([this](std::int64_t, std::string_view data) { return WriteOut(data); });
    }
    return queue_ != nullptr;
  }

  Status WriteOut(std::string_view data) {
    while (!data.empty()) {
      const ssize_t put = Retried([&] { return write(fd_.get(), data.data(), data.size()); });
      if (put < 0) return Errno(target_);
      if (put == 0) return Status::FromErrno(target_, ENOSPC);
      data.remove_prefix(static_cast<std::size_t>(put));
      written_ += put;
    }
    WriteBehind();
    return Status::Ok();
  }

  // Starts writing out each full stretch of the file while the rest is
  // still being made, so that Sync waits for little more than the last
  // stretch: a report of sixty megabytes would otherwise wait for all of it
  // there. Only a hint: Sync still reports what failed.
  void WriteBehind() {
#ifdef SYNC_FILE_RANGE_WRITE
    constexpr off_t kStretch = off_t{8} << 20;
    while (written_ - started_ >= kStretch) {
      (void)sync_file_range(fd_.get(), started_, kStretch, SYNC_FILE_RANGE_WRITE);
      started_ += kStretch;
    }
#endif
  }

  std::string target_;
  Descriptor fd_;
  std::string name_;
  off_t written_ = 0;  // bytes appended
  off_t started_ = 0;  // bytes whose writing out has been started
  bool background_;
  std::unique_ptr<WriteQueue> queue_;
};

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

class PosixEnv final : public Env {
 public:
  Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) override {
    return OpenRegular(AT_FDCWD, kNoFolder, path, file);
  }

  Status List(const std::string& path, Listing* listing) override {
    DIR* dir = opendir(FolderArgument(path));
    if (dir == nullptr) return Errno(path);
    return ListOpen(dir, path, listing);
  }

  Status OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    // Read access, as listing it needs; O_PATH would not tell.
    const int fd = Retried([&] { return open(FolderArgument(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return Errno(path);
    *folder = std::make_unique<PosixFolder>(path, fd, Cores());
    return Status::Ok();
  }

  Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) override {
    if (!Nameable(path)) return Status::Failed(path, "invalid file name");
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    Descriptor fd(Retried([&] { return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666); }));
    if (fd.get() < 0) return Errno(path);
    struct stat st;
    if (fstat(fd.get(), &st) != 0) return Errno(path);
    if (!S_ISREG(st.st_mode)) return Status::NotRegular(path);
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Errno(path);
    if (Retried([&] { return flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
      return errno == EWOULDBLOCK ? Status::Locked(path) : Errno(path);
    }
    *file = std::make_unique<DescriptorLockedFile>(path, fd.release());
    return Status::Ok();
  }

  Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) override {
#ifdef O_TMPFILE
    const int fd = open(FolderArgument(folder), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *file = std::make_unique<PosixScratchFile>(folder, fd, Cores() > 1);
      return Status::Ok();
    }
#endif
    // Where nameless files are not supported, the name lives only for the
    // moment between creating and unlinking it.
    std::string name = folder + ".fileroll-spill.XXXXXX";
    const int fd2 = mkostemp(name.data(), O_CLOEXEC);
    if (fd2 < 0) return Errno(folder);
    unlink(name.c_str());
    *file = std::make_unique<PosixScratchFile>(folder, fd2, Cores() > 1);
    return Status::Ok();
  }

  Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) override {
    if (!Nameable(target)) return Status::FromErrno(target, ENOENT);
#ifdef O_TMPFILE
    const int fd = open(FolderArgument(FolderOf(target)), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode());
    if (fd >= 0) {
      *file = std::make_unique<PosixTempFile>(target, fd, std::string(), Cores() > 1);
      return Status::Ok();
    }
    // A file system without nameless files says so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Errno(target);
#endif
    std::string name = target + std::string(kTempFileMark) + "XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) return Errno(target);
    // mkstemp makes the file private; a report gets the mode any new file would.
    fchmod(named, NewFileMode());
    *file = std::make_unique<PosixTempFile>(target, named, name, Cores() > 1);
    return Status::Ok();
  }

  Status RemoveFile(const std::string& path) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    // remove() would take an empty folder of that name as well.
    return unlink(path.c_str()) == 0 ? Status::Ok() : Errno(path);
  }

  Status SyncFolder(const std::string& path) override {
    Descriptor fd(open(FolderArgument(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return Errno(path);
    // Some file systems cannot sync a folder and say EINVAL: their entries
    // are as durable as they get.
    if (Retried([&] { return fsync(fd.get()); }) != 0 && errno != EINVAL) return Errno(path);
    return Status::Ok();
  }

  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    if (!Nameable(from) || !Nameable(to)) return Status::FromErrno(to, ENOENT);
    if (RenameExclusive(from.c_str(), to.c_str()) == 0) return Status::Ok();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return Errno(to);
    // The file system cannot do it in one step: a second name, then the
    // first one gone; the link fails on a taken name.
    if (link(from.c_str(), to.c_str()) != 0) return Errno(to);
    if (unlink(from.c_str()) != 0) return Errno(from);
    return Status::Ok();
  }

  Status AppendLine(const std::string& path, std::string_view line) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    // O_NONBLOCK: a FIFO named as the log fails instead of waiting for a reader.
    Descriptor fd(Retried([&] { return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666); }));
    if (fd.get() < 0) return Errno(path);
    // O_APPEND puts each write at the end as one piece.
    const ssize_t put = Retried([&] { return write(fd.get(), line.data(), line.size()); });
    if (put < 0) return Errno(path);
    if (static_cast<std::size_t>(put) != line.size()) return Status::FromErrno(path, ENOSPC);
    return Status::Ok();
  }

  Status WriteTarget(const std::string& path, std::string* target) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    struct stat st;
    // What the links lead to: a device or FIFO is never replaced, whatever
    // names it (/dev/stdout leads to the terminal or a pipe).
    if (stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                                         S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
      return Status::NotRegular(path);
    }
    std::string current = path;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
      if (lstat(current.c_str(), &st) != 0) {
        if (errno != ENOENT) return Errno(current);
        break;  // a dangling link: its target is the file to make
      }
      if (!S_ISLNK(st.st_mode)) break;
      // The system's own links (/proc) tell no length.
      std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
      const ssize_t n = readlink(current.c_str(), link.data(), link.size());
      if (n < 0) return Errno(current);
      if (n == 0) return Status::FromErrno(current, ENOENT);
      if (static_cast<std::size_t>(n) >= link.size()) return Status::FromErrno(current, ENAMETOOLONG);
      link.resize(static_cast<std::size_t>(n));
      current = link.front() == '/' ? link : FolderOf(current) + link;
      if (hops + 1 == kMaxLinkHops) return Status::FromErrno(path, ELOOP);
    }
    *target = current;
    return Status::Ok();
  }

  Status SameFile(const std::string& a, const std::string& b, bool* same) override {
    *same = false;
    const auto look = [](const std::string& path, struct stat* st) {
      if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
      return stat(path.c_str(), st) == 0 ? Status::Ok() : Errno(path);
    };
    struct stat first, second;
    FILEROLL_TRY(look(a, &first));
    FILEROLL_TRY(look(b, &second));
    *same = first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return Status::Ok();
  }

  Status CurrentFolder(std::string* folder) override {
    std::string path(256, '\0');
    while (getcwd(path.data(), path.size()) == nullptr) {
      if (errno != ERANGE) return Errno(".");
      path.resize(path.size() * 2);
    }
    path.resize(std::char_traits<char>::length(path.c_str()));
    *folder = WithSeparator(std::move(path));
    return Status::Ok();
  }

  Status CheckWritableFolder(const std::string& path) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    struct stat st;
    if (stat(FolderArgument(path), &st) != 0) return Errno(path);
    if (!S_ISDIR(st.st_mode)) return Status::FromErrno(path, ENOTDIR);
    if (access(FolderArgument(path), W_OK | X_OK) != 0) return Errno(path);
    return Status::Ok();
  }

  LocalTime Now() override { return SystemLocalTime(); }

  std::int64_t FreeSpace(int drive) override {
    if (drive != 0) return -1;
    struct statvfs st;
    if (statvfs(".", &st) != 0) return -1;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
  }

  std::string ProgramDir(const char* argv0) override { return fileroll::ProgramDir(argv0); }

  std::string Variable(const char* name) override {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  }

  // The cores of the affinity mask where the system has one (taskset, a
  // container's cpuset), else every core on line.
  unsigned Cores() override {
#ifdef CPU_COUNT
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
      return static_cast<unsigned>(CPU_COUNT(&cores));
    }
#endif
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
  }
};

}  // namespace

Env& SystemEnv() {
  static PosixEnv env;
  return env;
}

}  // namespace fileroll

#endif  // !_WIN32
