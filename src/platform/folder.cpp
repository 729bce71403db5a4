/*
 * Reaches files relative to a held descriptor where O_PATH exists and the open worked, and
 * otherwise by joining path_ and the name.
 */
#include "platform/folder.h"

#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fileroll {

Folder::Folder(std::string path) : path_(std::move(path)) {
#ifdef O_PATH
  // O_PATH asks nothing of the folder beyond what opening its files by
  // name asks anyway.
  fd_ = open(path_.empty() ? "." : path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
}

Folder::~Folder() {
#ifndef _WIN32
  if (fd_ >= 0) close(fd_);
#endif
}

// A name that starts with '/' would make openat ignore the folder, whereas "in/" joined with "/x"
// stays under it.
bool Folder::Held(const std::string& name) const {
  return fd_ >= 0 && name.find('/') == std::string::npos;
}

std::optional<InputFile> Folder::Open(const std::string& name) const {
#ifndef _WIN32
  if (Held(name)) return InputFile::OpenAt(fd_, name);
#endif
  return InputFile::Open(path_ + name);
}

std::optional<std::int64_t> Folder::Length(const std::string& name) const {
#ifndef _WIN32
  if (Held(name)) return FileLengthAt(fd_, name);
#endif
  return FileLength(path_ + name);
}

}  // namespace fileroll
