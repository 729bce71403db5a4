// A file kept open for reading and writing under an exclusive advisory lock
// that is taken without waiting and held until the object is destroyed. The
// lock only keeps out other holders of the same lock (other runs); it does
// not stop other programs from reading the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fileroll {

class LockedFile {
 public:
  enum class Status { Ok, Locked, Failed };

  LockedFile() = default;
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile();

  // Opens `path` for reading and writing, creating it empty when missing,
  // and locks it. Only a regular file opens. When the status is not Ok,
  // `reason` says why (the system's text, or that another holder has it).
  Status Open(const std::string& path, std::string& reason);
  bool IsOpen() const { return fd_ >= 0; }

  // Each of these sets errno (LastErrorText) when it fails.
  std::optional<std::int64_t> Length() const;
  bool ReadAt(std::int64_t offset, char* buffer, std::size_t n) const;
  bool WriteAt(std::int64_t offset, const char* data, std::size_t n);
  bool Sync();
  bool Truncate(std::int64_t length);

 private:
  void Close();
  int fd_ = -1;
};

}  // namespace fileroll
