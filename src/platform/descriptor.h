// A file descriptor of the C library or the system, closed when it goes.
// Only the Envs of src/platform hold one.
#pragma once

#include <utility>

namespace fileroll {

// Closes `fd`; each system's Env defines it.
void CloseDescriptor(int fd);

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
