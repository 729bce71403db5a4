/*
 * Open takes a path through a fixed chain: open or create the file, check that it is regular, then
 * try for the lock without waiting. A step that fails leaves the object closed again, so after
 * Open a descriptor is held exactly when the status is Ok. The remaining methods work on that
 * descriptor and expect Open to have succeeded. OpenForUpdate, IsRegular and LockFd exist once per
 * system, which keeps most system differences out of Open.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace fileroll {

namespace {

#ifdef _WIN32
int OpenForUpdate(const std::string& path) {
  return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
bool IsRegular(int fd) {
  struct _stat64 st;
  return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}
// Windows locks are mandatory, so the lock covers one byte far past any
// real content: holders exclude each other while reads stay possible.
LockedFile::Status LockFd(int fd) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  // The two halves make offset 0x7FFFFFFFFFFFFFFE, one below the largest signed 64-bit value.
  // Holders exclude each other only if they all lock this same byte.
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return LockedFile::Status::Ok;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockedFile::Status::Locked;
  // LockFileEx reports through GetLastError, while Open takes its text from errno, so errno is set
  // by hand.
  errno = EACCES;
  return LockedFile::Status::Failed;
}
#else
int OpenForUpdate(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
}
bool IsRegular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
LockedFile::Status LockFd(int fd) {
  for (;;) {
    // The lock belongs to this one opening of the file, so a second Open of the same path is
    // refused even within one process.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockedFile::Status::Ok;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockedFile::Status::Locked;
    return LockedFile::Status::Failed;
  }
}
#endif

}  // namespace

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    // The file held so far, and its lock, must be let go first, or its descriptor would leak when
    // fd_ is overwritten.
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

LockedFile::~LockedFile() { Close(); }

void LockedFile::Close() {
  if (fd_ < 0) return;
#ifdef _WIN32
  _close(fd_);  // closing the handle releases its lock
#else
  close(fd_);  // closing the last descriptor releases the lock
#endif
  fd_ = -1;
}

LockedFile::Status LockedFile::Open(const std::string& path, std::string& reason) {
  Close();
  // c_str() would end at the NUL, and a different file would be opened or created.
  if (path.find('\0') != std::string::npos) {
    reason = "invalid file name";
    return Status::Failed;
  }
  const int fd = OpenForUpdate(path);
  if (fd < 0) {
    reason = LastErrorText();
    return Status::Failed;
  }
  fd_ = fd;
  if (!IsRegular(fd)) {
    Close();
    reason = "not a regular file";
    return Status::Failed;
  }
#ifndef _WIN32
  // Non-blocking mode served the open alone; the file's other status flags are kept.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // The text is taken before Close, whose own system call may change errno.
    reason = LastErrorText();
    Close();
    return Status::Failed;
  }
#endif
  const Status status = LockFd(fd);
  if (status != Status::Ok) {
    reason = status == Status::Locked ? "locked by another run" : LastErrorText();
    Close();
  }
  return status;
}

std::optional<std::int64_t> LockedFile::Length() const {
#ifdef _WIN32
  struct _stat64 st;
  if (_fstat64(fd_, &st) != 0) return std::nullopt;
#else
  struct stat st;
  if (fstat(fd_, &st) != 0) return std::nullopt;
#endif
  return static_cast<std::int64_t>(st.st_size);
}

bool LockedFile::ReadAt(std::int64_t offset, char* buffer, std::size_t n) const {
  return ReadWholeAt(fd_, offset, buffer, n);
}

bool LockedFile::WriteAt(std::int64_t offset, const char* data, std::size_t n) {
  return WriteWholeAt(fd_, offset, data, n);
}

bool LockedFile::Sync() {
#ifdef _WIN32
  return _commit(fd_) == 0;
#else
  for (;;) {
    if (fsync(fd_) == 0) return true;
    if (errno != EINTR) return false;
  }
#endif
}

// Cuts the file, or extends it with zero bytes when `length` lies past its end.
bool LockedFile::Truncate(std::int64_t length) {
#ifdef _WIN32
  return _chsize_s(fd_, length) == 0;
#else
  for (;;) {
    if (ftruncate(fd_, static_cast<off_t>(length)) == 0) return true;
    if (errno != EINTR) return false;
  }
#endif
}

}  // namespace fileroll
