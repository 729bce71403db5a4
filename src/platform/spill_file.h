// A nameless scratch file for data a run sets aside and reads back before it
// ends. It is gone when the object is destroyed or the process dies, so a
// killed run leaves nothing of it behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fileroll {

class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // Creates the file in `folder` (a path ending in the separator, or empty
  // for the current folder); false when that is not possible.
  bool Create(const std::string& folder);
  bool IsOpen() const { return fd_ >= 0; }

  // Whole transfers only: false unless every byte was written or read.
  bool WriteAt(std::int64_t offset, const char* data, std::size_t n);
  bool ReadAt(std::int64_t offset, char* buffer, std::size_t n) const;

 private:
  int fd_ = -1;
};

}  // namespace fileroll
