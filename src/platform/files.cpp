/*
 * Wraps the system's file calls so that callers see optional values, counts or bools instead of
 * raw return codes. Opening and measuring apply the same test: a path holding a NUL is refused,
 * and what it names must be a regular file. On POSIX the plain-path versions are the
 * folder-relative ones called with AT_FDCWD. Sequential reading goes through InputFile, which owns
 * its descriptor, while ReadWholeAt and WriteWholeAt borrow one and loop until the whole range is
 * moved.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace fileroll {

namespace {

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
int CloseFd(int fd) { return _close(fd); }
// Caps a request at 1 GiB, since _read takes an unsigned count but returns an int; a larger
// request comes back short.
long ReadFd(int fd, char* buffer, std::size_t n) {
  return _read(fd, buffer, static_cast<unsigned>(n > 1u << 30 ? 1u << 30 : n));
}
#else
// O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
int CloseFd(int fd) { return close(fd); }
long ReadFd(int fd, char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = read(fd, buffer, n);
    // A read interrupted by a signal before any byte arrived is repeated, or InputFile::Read would
    // report it as the end of the file.
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}
#endif

}  // namespace

#ifdef _WIN32
std::optional<InputFile> InputFile::Open(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const int fd = open(path.c_str(), kReadFlags);
  if (fd < 0) return std::nullopt;
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    CloseFd(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::int64_t>(st.st_size));
}
#else
std::optional<InputFile> InputFile::Open(const std::string& path) { return OpenAt(AT_FDCWD, path); }

std::optional<InputFile> InputFile::OpenAt(int folderFd, const std::string& path) {
  // c_str() would stop at the NUL and name another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const int fd = openat(folderFd, path.c_str(), kReadFlags);
  if (fd < 0) return std::nullopt;
  struct stat st;
  // Checked on the open descriptor, not on the path, so the file tested is the one that will be
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    CloseFd(fd);
    return std::nullopt;
  }
  // The length is as of this moment; a file that grows later still reports the old value.
  return InputFile(fd, static_cast<std::int64_t>(st.st_size));
}
#endif

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) CloseFd(fd_);
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) CloseFd(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  const long got = ReadFd(fd_, buffer, n);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

#ifdef _WIN32
// On Windows a tosser still writing a file holds it open exclusively: only
// an open tells that, and such a file must count as missing so its TIC is
// held for the next run.
std::optional<std::int64_t> FileLength(const std::string& path) {
  auto file = InputFile::Open(path);
  if (!file) return std::nullopt;
  return file->Length();
}
#else
// One look at the file's metadata: opening and closing it would take two
// more system calls for every announced file, and nothing locks a file
// against reading here.
std::optional<std::int64_t> FileLength(const std::string& path) {
  return FileLengthAt(AT_FDCWD, path);
}

std::optional<std::int64_t> FileLengthAt(int folderFd, const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat st;
  // Flag 0 makes fstatat follow symbolic links, as the open in OpenAt does.
  if (fstatat(folderFd, path.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}
#endif

bool RemoveFile(const std::string& path) {
#ifdef _WIN32
  return std::remove(path.c_str()) == 0;
#else
  // remove() would take an empty folder of that name as well.
  return unlink(path.c_str()) == 0;
#endif
}

PackedNames ListDirectory(const std::string& folder) {
  PackedNames names;
#ifdef _WIN32
  WIN32_FIND_DATAA data;
  // The pattern is the folder's text plus "*", so `folder` must end with a separator; an empty one
  // lists the current folder.
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string_view name = data.cFileName;
    if (name != "." && name != "..") names.Add(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
#else
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.Add(name);
  }
  closedir(dir);
#endif
  return names;
}

// A read may come up short, so each pass moves on by what it got: for 10 bytes at offset 100, a
// first read of 6 leaves 4 to read at offset 106. With `n` at 0 it succeeds without touching the
// descriptor.
bool ReadWholeAt(int fd, std::int64_t offset, char* buffer, std::size_t n) {
  while (n > 0) {
#ifdef _WIN32
    // Seeking moves the position that all users of the descriptor share, which pread leaves alone,
    // so here transfers on one descriptor must not overlap between threads.
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return false;
    const long got = _read(fd, buffer, static_cast<unsigned>(n > (1u << 30) ? (1u << 30) : n));
#else
    const ssize_t got = pread(fd, buffer, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
#endif
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;  // the file is shorter than it said
      return false;
    }
    buffer += got;
    offset += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteWholeAt(int fd, std::int64_t offset, const char* data, std::size_t n) {
  while (n > 0) {
#ifdef _WIN32
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return false;
    const long put = _write(fd, data, static_cast<unsigned>(n > (1u << 30) ? (1u << 30) : n));
#else
    const ssize_t put = pwrite(fd, data, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
#endif
    if (put < 0) return false;
    if (put == 0) {
      // A write that returns 0 sets no errno, and repeating it might never end, so it is turned
      // into an error.
      errno = ENOSPC;
      return false;
    }
    data += put;
    offset += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Call this before any other system call, which could overwrite errno.
std::string LastErrorText() { return std::strerror(errno); }

}  // namespace fileroll
