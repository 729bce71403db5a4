// A file descriptor of the C library or the system, closed when it goes.
// Only the Envs of src/platform hold one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/status.h"

namespace fileroll {

// What a descriptor can do; each system's Env defines these. `path` is what
// a message calls the file.
void CloseDescriptor(int fd);
// Reads what is there, up to n bytes; *got is 0 at the end.
Status ReadSome(int fd, const std::string& path, char* buffer, std::size_t n, std::size_t* got);
// Reads exactly n bytes at `offset`; a file that ends first is EIO.
Status ReadWholeAt(int fd, const std::string& path, std::int64_t offset, char* buffer, std::size_t n);
Status WriteWholeAt(int fd, const std::string& path, std::int64_t offset, std::string_view data);
Status DescriptorLength(int fd, const std::string& path, std::int64_t* length);
Status TruncateDescriptor(int fd, const std::string& path, std::int64_t length);
Status SyncDescriptor(int fd, const std::string& path);

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) CloseDescriptor(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace fileroll
