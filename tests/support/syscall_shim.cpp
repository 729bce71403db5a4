// A library preloaded (LD_PRELOAD) into the real binary by the end-to-end
// tests, on Linux only. It wraps the C library's calls that change files,
// logs each with the file it touched, and can stop or fail one chosen call:
//
// FILEROLL_SHIM_LOG    a file; each call is appended to it as one line,
//                      "call <TAB> result <TAB> inode <TAB> path [<TAB> path]",
//                      result the return value, -errno on failure, or
//                      "killed"; inode the file's (0 when it has none).
// FILEROLL_SHIM_FAULT  "call n action [part]": the n-th call (from 1) of
//                      `call` whose path holds `part` gets `action`: "kill"
//                      (SIGKILL on entry, the call never made), "kill-after"
//                      (SIGKILL once it returns) or an errno number (fails
//                      without being made); with n 0, every such call.
//                      Up to four such faults, each counting for itself,
//                      are separated by ";".
//
// Logged and counted are the calls that create a file (open and openat
// with O_CREAT or O_TMPFILE), that write, sync, name, unname or cut one, and
// closes of descriptors open for writing. Paths are absolute: a descriptor's
// is the system's (/proc/self/fd), a name relative to the current folder or
// to a folder descriptor is joined to it. The shim uses only the C library:
// it must not depend on the program it is loaded into.
#ifndef __linux__
#error "the system-call shim is for Linux"
#endif

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

enum Call {
  kOpen,
  kOpenat,
  kWrite,
  kPwrite,
  kFsync,
  kFdatasync,
  kRename,
  kRenameat,
  kRenameat2,
  kLink,
  kLinkat,
  kUnlink,
  kUnlinkat,
  kFtruncate,
  kClose,
  kCalls,
};

const char* const kNames[kCalls] = {
    "open",     "openat", "write",  "pwrite", "fsync",    "fdatasync", "rename", "renameat",
    "renameat2", "link",  "linkat", "unlink", "unlinkat", "ftruncate", "close",
};

enum Action { kNone, kKill, kKillAfter, kFail };

struct Fault {
  int call = -1;
  long nth = 0;
  Action action = kNone;
  int error = 0;
  char part[256] = "";
  long counted = 0;  // calls that matched its call and part so far
};

pthread_once_t once = PTHREAD_ONCE_INIT;
int logFd = -1;
Fault faults[4];

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using WriteFn = ssize_t (*)(int, const void*, size_t);

void Parse(const char* spec, Fault& fault) {
  char call[32] = "", action[32] = "";
  if (sscanf(spec, "%31s %ld %31s %255s", call, &fault.nth, action, fault.part) < 3) return;
  for (int c = 0; c < kCalls; ++c) {
    if (strcmp(call, kNames[c]) == 0) fault.call = c;
  }
  if (strcmp(action, "kill") == 0) {
    fault.action = kKill;
  } else if (strcmp(action, "kill-after") == 0) {
    fault.action = kKillAfter;
  } else {
    fault.action = kFail;
    fault.error = atoi(action);
  }
}

void Init() {
  const char* log = getenv("FILEROLL_SHIM_LOG");
  if (log != nullptr && *log != '\0') {
    logFd = Real<OpenFn>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }
  const char* spec = getenv("FILEROLL_SHIM_FAULT");
  for (Fault& fault : faults) {
    if (spec == nullptr || *spec == '\0') return;
    char one[512] = "";
    const size_t length = strcspn(spec, ";");
    snprintf(one, sizeof one, "%.*s", static_cast<int>(length), spec);
    spec = spec[length] == ';' ? spec + length + 1 : spec + length;
    Parse(one, fault);
  }
}

// A path joined to the folder of `dirFd` unless absolute.
void Join(int dirFd, const char* name, char* out, size_t size) {
  if (name == nullptr) {
    out[0] = '\0';
    return;
  }
  while (name[0] == '.' && name[1] == '/') name += 2;
  if (name[0] == '/') {
    snprintf(out, size, "%s", name);
    return;
  }
  char folder[4096] = "";
  if (dirFd == AT_FDCWD) {
    if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  } else {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", dirFd);
    const ssize_t got = readlink(self, folder, sizeof folder - 1);
    folder[got > 0 ? got : 0] = '\0';
  }
  snprintf(out, size, "%s/%s", folder, name);
}

void FdPath(int fd, char* out, size_t size) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const ssize_t got = readlink(self, out, size - 1);
  out[got > 0 ? got : 0] = '\0';
}

unsigned long FdInode(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

unsigned long NameInode(int dirFd, const char* name, bool follow) {
  struct stat st;
  if (name == nullptr) return 0;
  return fstatat(dirFd, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? static_cast<unsigned long>(st.st_ino)
                                                                        : 0;
}

// One call as it is entered: what it touches, and what the fault asks of it.
struct Entry {
  int call;
  unsigned long inode = 0;
  char path[4096] = "";
  char path2[4096] = "";
  Action action = kNone;
  int error = 0;

  explicit Entry(int c) : call(c) { pthread_once(&once, Init); }

  // Takes the fault's action when this is the call it names, once its
  // paths are known; a kill on entry happens here.
  void Decide() {
    for (Fault& fault : faults) Decide(fault);
    if (action == kKill) {
      Log("killed");
      kill(getpid(), SIGKILL);
    }
  }

  void Decide(Fault& fault) {
    if (fault.call != call) return;
    if (fault.part[0] != '\0' && strstr(path, fault.part) == nullptr && strstr(path2, fault.part) == nullptr) return;
    const long n = __atomic_add_fetch(&fault.counted, 1, __ATOMIC_SEQ_CST);
    if ((fault.nth != 0 && n != fault.nth) || action != kNone) return;
    action = fault.action;
    error = fault.error;
  }

  // Whether the call is to fail, with errno set for it.
  bool Fails() const {
    if (action != kFail) return false;
    errno = error;
    return true;
  }

  void Log(const char* result) const {
    if (logFd < 0) return;
    char line[9000];
    int n = snprintf(line, sizeof line, "%s\t%s\t%lu\t%s", kNames[call], result, inode, path);
    if (path2[0] != '\0' && n > 0 && static_cast<size_t>(n) < sizeof line) {
      n += snprintf(line + n, sizeof line - static_cast<size_t>(n), "\t%s", path2);
    }
    if (n < 0) return;
    if (static_cast<size_t>(n) >= sizeof line - 1) n = static_cast<int>(sizeof line - 2);
    line[n++] = '\n';
    static const WriteFn write = Real<WriteFn>("write");
    (void)write(logFd, line, static_cast<size_t>(n));
  }

  // Logs the result, keeps the caller's errno, and kills when asked to.
  template <typename T>
  T Done(T result) {
    const int saved = errno;
    char text[32];
    if (result < 0) {
      snprintf(text, sizeof text, "-%d", saved);
    } else {
      snprintf(text, sizeof text, "%ld", static_cast<long>(result));
    }
    Log(text);
    if (action == kKillAfter) kill(getpid(), SIGKILL);
    errno = saved;
    return result;
  }
};

bool Creates(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

bool OpenForWriting(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

mode_t ModeArgument(int flags, va_list args) {
  return Creates(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

using OpenatFn = int (*)(int, const char*, int, ...);

template <typename Make>
int Opening(int call, int dirFd, const char* path, int flags, Make make) {
  if (!Creates(flags)) return make();
  Entry e(call);
  Join(dirFd, path, e.path, sizeof e.path);
  e.Decide();
  if (e.Fails()) return e.Done(-1);
  const int fd = make();
  if (fd >= 0) {
    e.inode = FdInode(fd);
    FdPath(fd, e.path, sizeof e.path);
  }
  return e.Done(fd);
}

// A file or folder: writes to pipes and terminals are not the run's state.
bool OnDisk(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// A call on a descriptor: the file's path and inode, and the call made.
template <typename Make>
auto OnFd(int call, int fd, Make make) -> decltype(make()) {
  if (!OnDisk(fd)) return make();
  Entry e(call);
  FdPath(fd, e.path, sizeof e.path);
  e.inode = FdInode(fd);
  e.Decide();
  if (e.Fails()) return e.Done(static_cast<decltype(make())>(-1));
  return e.Done(make());
}

// A call on names: `from` (whose inode is logged) and maybe `to`.
template <typename Make>
int OnNames(int call, int fromDir, const char* from, int toDir, const char* to, bool follow, Make make) {
  Entry e(call);
  Join(fromDir, from, e.path, sizeof e.path);
  if (to != nullptr) Join(toDir, to, e.path2, sizeof e.path2);
  e.inode = NameInode(fromDir, from, follow);
  // A link made from a descriptor's /proc name: log the file it names.
  if (strncmp(e.path, "/proc/self/fd/", 14) == 0) FdPath(atoi(e.path + 14), e.path, sizeof e.path);
  e.Decide();
  if (e.Fails()) return e.Done(-1);
  return e.Done(make());
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const OpenFn real = Real<OpenFn>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opening(kOpen, AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  static const OpenFn real = Real<OpenFn>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opening(kOpen, AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

int openat(int dirFd, const char* path, int flags, ...) {
  static const OpenatFn real = Real<OpenatFn>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opening(kOpenat, dirFd, path, flags, [&] { return real(dirFd, path, flags, mode); });
}

int openat64(int dirFd, const char* path, int flags, ...) {
  static const OpenatFn real = Real<OpenatFn>("openat64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Opening(kOpenat, dirFd, path, flags, [&] { return real(dirFd, path, flags, mode); });
}

ssize_t write(int fd, const void* data, size_t n) {
  static const WriteFn real = Real<WriteFn>("write");
  return OnFd(kWrite, fd, [&] { return real(fd, data, n); });
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset) {
  using Fn = ssize_t (*)(int, const void*, size_t, off_t);
  static const Fn real = Real<Fn>("pwrite");
  return OnFd(kPwrite, fd, [&] { return real(fd, data, n, offset); });
}

ssize_t pwrite64(int fd, const void* data, size_t n, off64_t offset) {
  using Fn = ssize_t (*)(int, const void*, size_t, off64_t);
  static const Fn real = Real<Fn>("pwrite64");
  return OnFd(kPwrite, fd, [&] { return real(fd, data, n, offset); });
}

int fsync(int fd) {
  using Fn = int (*)(int);
  static const Fn real = Real<Fn>("fsync");
  return OnFd(kFsync, fd, [&] { return real(fd); });
}

int fdatasync(int fd) {
  using Fn = int (*)(int);
  static const Fn real = Real<Fn>("fdatasync");
  return OnFd(kFdatasync, fd, [&] { return real(fd); });
}

int ftruncate(int fd, off_t length) {
  using Fn = int (*)(int, off_t);
  static const Fn real = Real<Fn>("ftruncate");
  return OnFd(kFtruncate, fd, [&] { return real(fd, length); });
}

int ftruncate64(int fd, off64_t length) {
  using Fn = int (*)(int, off64_t);
  static const Fn real = Real<Fn>("ftruncate64");
  return OnFd(kFtruncate, fd, [&] { return real(fd, length); });
}

int close(int fd) {
  using Fn = int (*)(int);
  static const Fn real = Real<Fn>("close");
  if (fd == logFd || !OpenForWriting(fd)) return real(fd);
  return OnFd(kClose, fd, [&] { return real(fd); });
}

int rename(const char* from, const char* to) {
  using Fn = int (*)(const char*, const char*);
  static const Fn real = Real<Fn>("rename");
  return OnNames(kRename, AT_FDCWD, from, AT_FDCWD, to, false, [&] { return real(from, to); });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  using Fn = int (*)(int, const char*, int, const char*);
  static const Fn real = Real<Fn>("renameat");
  return OnNames(kRenameat, fromDir, from, toDir, to, false, [&] { return real(fromDir, from, toDir, to); });
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  using Fn = int (*)(int, const char*, int, const char*, unsigned);
  static const Fn real = Real<Fn>("renameat2");
  return OnNames(kRenameat2, fromDir, from, toDir, to, false,
                 [&] { return real(fromDir, from, toDir, to, flags); });
}

int link(const char* from, const char* to) {
  using Fn = int (*)(const char*, const char*);
  static const Fn real = Real<Fn>("link");
  return OnNames(kLink, AT_FDCWD, from, AT_FDCWD, to, false, [&] { return real(from, to); });
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  using Fn = int (*)(int, const char*, int, const char*, int);
  static const Fn real = Real<Fn>("linkat");
  return OnNames(kLinkat, fromDir, from, toDir, to, (flags & AT_SYMLINK_FOLLOW) != 0,
                 [&] { return real(fromDir, from, toDir, to, flags); });
}

int unlink(const char* path) {
  using Fn = int (*)(const char*);
  static const Fn real = Real<Fn>("unlink");
  return OnNames(kUnlink, AT_FDCWD, path, AT_FDCWD, nullptr, false, [&] { return real(path); });
}

int unlinkat(int dirFd, const char* path, int flags) {
  using Fn = int (*)(int, const char*, int);
  static const Fn real = Real<Fn>("unlinkat");
  return OnNames(kUnlinkat, dirFd, path, AT_FDCWD, nullptr, false, [&] { return real(dirFd, path, flags); });
}

}  // extern "C"
