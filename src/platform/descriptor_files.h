// The files both systems' Envs hand out over a descriptor, built once on
// what a descriptor can do (descriptor.h).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/descriptor.h"
#include "platform/env.h"

namespace fileroll {

class DescriptorSequentialFile final : public SequentialFile {
 public:
  // `length` is the file's when it was opened. Its path, for a message, is
  // `folder` + `name`, made only when a read fails: a scan opens a hundred
  // thousand TICs of one folder, and their short names need no room of
  // their own. `folder` must outlive the file.
  DescriptorSequentialFile(std::string_view folder, std::string name, int fd, std::int64_t length)
      : folder_(folder), name_(std::move(name)), fd_(fd), length_(length) {}
  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    const Status read = ReadSome(fd_.get(), name_, buffer, n, got);
    return read.ok() ? read : read.Of(std::string(folder_) + name_);
  }
  std::int64_t Length() const override { return length_; }

 private:
  std::string_view folder_;
  std::string name_;
  Descriptor fd_;
  std::int64_t length_;
};

// The lock is the descriptor's own: closing it releases the lock.
class DescriptorLockedFile final : public LockedFile {
 public:
  DescriptorLockedFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  Status Length(std::int64_t* length) override { return DescriptorLength(fd_.get(), path_, length); }
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    const PositionGuard guard(*this);
    return ReadWholeAt(fd_.get(), path_, offset, buffer, n);
  }
  Status WriteAt(std::int64_t offset, std::string_view data) override {
    const PositionGuard guard(*this);
    return WriteWholeAt(fd_.get(), path_, offset, data);
  }
  Status Truncate(std::int64_t length) override { return TruncateDescriptor(fd_.get(), path_, length); }
  Status Sync() override { return SyncDescriptor(fd_.get(), path_); }

 private:
  // The seen-list is read from several threads at once. On Windows a read
  // at an offset is a seek and a read on the descriptor's one position, so
  // they take turns; POSIX reads at an offset (pread) need no turns.
#ifdef _WIN32
  struct PositionGuard {
    explicit PositionGuard(DescriptorLockedFile& file) : lock(file.mutex_) {}
    std::lock_guard<std::mutex> lock;
  };
  std::mutex mutex_;
#else
  struct PositionGuard {
    explicit PositionGuard(DescriptorLockedFile&) {}
  };
#endif
  std::string path_;
  Descriptor fd_;
};

}  // namespace fileroll
