#include "platform/spill_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>

#include <cstdio>
#else
#include <cstdlib>
#include <unistd.h>
#endif

namespace fileroll {

SpillFile::~SpillFile() {
#ifdef _WIN32
  if (fd_ >= 0) _close(fd_);
#else
  if (fd_ >= 0) close(fd_);
#endif
}

#ifdef _WIN32
bool SpillFile::Create(const std::string& folder) {
  // _O_TEMPORARY deletes the file when its last handle closes.
  for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "fileroll-%d-%u.tmp", _getpid(), attempt);
    fd_ = _open((folder + name).c_str(),
                _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY,
                _S_IREAD | _S_IWRITE);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  return fd_ >= 0;
}

bool SpillFile::WriteAt(std::int64_t offset, const char* data, std::size_t n) {
  if (_lseeki64(fd_, offset, SEEK_SET) < 0) return false;
  while (n > 0) {
    const int put = _write(fd_, data, static_cast<unsigned>(n > (1u << 30) ? (1u << 30) : n));
    if (put <= 0) return false;
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool SpillFile::ReadAt(std::int64_t offset, char* buffer, std::size_t n) const {
  if (_lseeki64(fd_, offset, SEEK_SET) < 0) return false;
  while (n > 0) {
    const int got = _read(fd_, buffer, static_cast<unsigned>(n > (1u << 30) ? (1u << 30) : n));
    if (got <= 0) return false;
    buffer += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}
#else
bool SpillFile::Create(const std::string& folder) {
  const std::string where = folder.empty() ? "." : folder;
#ifdef O_TMPFILE
  fd_ = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return true;
#endif
  // Where nameless files are not supported, the name lives only for the
  // moment between creating and unlinking it.
  std::string name = where + (where.back() == '/' ? "" : "/") + ".fileroll-spill.XXXXXX";
  fd_ = mkstemp(name.data());
  if (fd_ < 0) return false;
  unlink(name.c_str());
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
  return true;
}

bool SpillFile::WriteAt(std::int64_t offset, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t put = pwrite(fd_, data, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    offset += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool SpillFile::ReadAt(std::int64_t offset, char* buffer, std::size_t n) const {
  while (n > 0) {
    const ssize_t got = pread(fd_, buffer, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    offset += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}
#endif

}  // namespace fileroll
