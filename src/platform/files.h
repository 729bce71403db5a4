// What the program needs of the file system, kept small so that tests and
// other systems can follow it. Only regular files are ever read: a directory,
// FIFO or device named like an input counts as a file that does not open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/packed_names.h"

namespace fileroll {

// A regular file open for reading; closed when it goes out of scope.
class InputFile {
 public:
  // Opens `path` when it is a regular file (symbolic links followed).
  static std::optional<InputFile> Open(const std::string& path);
#ifndef _WIN32
  // The same for `path` taken relative to the open folder `folderFd`.
  static std::optional<InputFile> OpenAt(int folderFd, const std::string& path);
#endif

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads up to `n` bytes; 0 at the end of the file or on a read error.
  std::size_t Read(char* buffer, std::size_t n);
  // The file's length in bytes.
  std::int64_t Length() const { return length_; }

 private:
  InputFile(int fd, std::int64_t length) : fd_(fd), length_(length) {}
  int fd_ = -1;
  std::int64_t length_ = 0;
};

// The length of a regular file (symbolic links followed), or nothing when
// there is none of that name. The file is not opened.
std::optional<std::int64_t> FileLength(const std::string& path);
#ifndef _WIN32
// The same for `path` taken relative to the open folder `folderFd`.
std::optional<std::int64_t> FileLengthAt(int folderFd, const std::string& path);
#endif

// Erases a file by name; failures are the caller's to ignore.
bool RemoveFile(const std::string& path);

// The names in a folder, "." and ".." left out, in the order the system gives.
// A folder that cannot be read lists nothing.
PackedNames ListDirectory(const std::string& folder);

// Whole transfers at an offset of an open descriptor: false unless every
// byte was read or written, with errno set (EIO for a file found shorter,
// ENOSPC for a write that took nothing).
bool ReadWholeAt(int fd, std::int64_t offset, char* buffer, std::size_t n);
bool WriteWholeAt(int fd, std::int64_t offset, const char* data, std::size_t n);

// The system's text for the last failed call (errno).
std::string LastErrorText();

}  // namespace fileroll
