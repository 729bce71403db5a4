#include "report/report_file.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include "platform/files.h"

namespace fileroll {

namespace {

// Big enough that a report costs a handful of writes per megabyte.
constexpr std::size_t kBufferSize = 64 * 1024;

#ifdef _WIN32
int OpenTemp(std::string& name) {
  if (_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
  int fd = -1;
  _sopen_s(&fd, name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO,
           _S_IREAD | _S_IWRITE);
  return fd;
}
long WriteSome(int fd, const char* data, std::size_t n) {
  return _write(fd, data, static_cast<unsigned>(n > 1u << 30 ? 1u << 30 : n));
}
int SyncFd(int fd) { return _commit(fd); }
int CloseFd(int fd) { return _close(fd); }
#else
int OpenTemp(std::string& name) {
  const int fd = mkstemp(name.data());
  if (fd < 0) return -1;
  // mkstemp makes the file private; a report gets the mode any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fd;
}
long WriteSome(int fd, const char* data, std::size_t n) {
  for (;;) {
    const ssize_t done = write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    return static_cast<long>(done);
  }
}
int SyncFd(int fd) { return fsync(fd); }
int CloseFd(int fd) { return close(fd); }
#endif

}  // namespace

ReportFile::~ReportFile() { Discard(); }

bool ReportFile::Create(const std::string& path) {
  path_ = path;
  tempPath_ = path + ".XXXXXX";
  fd_ = OpenTemp(tempPath_);
  if (fd_ < 0) {
    tempPath_.clear();
    Fail("cannot create report ", LastErrorText());
    return false;
  }
  buffer_.reserve(kBufferSize);
  return true;
}

void ReportFile::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void ReportFile::Line(std::string_view text) {
  Write(text);
  EndLine();
}

void ReportFile::Fill(std::size_t n, char c) {
  if (fd_ < 0) return;
  buffer_.append(n, c);
  if (buffer_.size() >= kBufferSize) Flush();
}

void ReportFile::Fitted(std::string_view text, std::size_t width, char fill) {
  const std::string_view kept = text.substr(0, width);
  Write(kept);
  Fill(width - kept.size(), fill);
}

void ReportFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const long n = WriteSome(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      Fail("cannot write report ", LastErrorText());
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool ReportFile::Commit() {
  if (fd_ < 0) return false;
  Flush();
  if (fd_ < 0) return false;
  if (SyncFd(fd_) != 0) {
    Fail("cannot write report ", LastErrorText());
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (CloseFd(fd) != 0) {
    Fail("cannot write report ", LastErrorText());
    return false;
  }
  // Replaces an earlier report in one step, on every system.
  std::error_code failed;
  std::filesystem::rename(tempPath_, path_, failed);
  if (failed) {
    Fail("cannot create report ", failed.message());
    return false;
  }
  tempPath_.clear();
  return true;
}

void ReportFile::Fail(const char* what, const std::string& reason) {
  if (error_.empty()) error_ = what + path_ + ": " + reason;
  Discard();
}

void ReportFile::Discard() {
  if (fd_ >= 0) CloseFd(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!tempPath_.empty()) RemoveFile(tempPath_);
  tempPath_.clear();
}

}  // namespace fileroll
