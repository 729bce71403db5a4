/*
 * Creates a scratch file that the system itself removes, then passes positioned reads and writes
 * on to the whole-transfer helpers. Create must succeed before any transfer, and the descriptor it
 * stores is closed by the destructor, which is what frees the file's space.
 */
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

#include "platform/files.h"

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
    // Only a name already taken is worth another attempt; other errors would just repeat.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  return fd_ >= 0;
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
  // mkstemp writes the chosen letters into the string itself, so the unlink below gets the real
  // name.
  fd_ = mkstemp(name.data());
  if (fd_ < 0) return false;
  unlink(name.c_str());
  // mkstemp does not set this flag, and without it child programs would inherit the descriptor.
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
  return true;
}
#endif

bool SpillFile::WriteAt(std::int64_t offset, const char* data, std::size_t n) {
  return WriteWholeAt(fd_, offset, data, n);
}

bool SpillFile::ReadAt(std::int64_t offset, char* buffer, std::size_t n) const {
  return ReadWholeAt(fd_, offset, buffer, n);
}

}  // namespace fileroll
