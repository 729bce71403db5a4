// Shared helpers for the tests: scratch folders and files.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/env_wrapper.h"

namespace fileroll::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, with a final separator.
  const std::string& path() const { return path_; }
  // path() + relative, creating the folders on the way for WriteFile.
  std::string operator/(const std::string& relative) const { return path_ + relative; }

 private:
  std::string path_;
};

// The lines, each ended with CR LF.
std::string Lines(std::initializer_list<std::string> lines);

void WriteFile(const std::string& path, const std::string& bytes);

// A file read from memory, handing out at most `chunk` bytes per read; with
// `failAt`, the read that would pass that offset fails with EIO.
class StringFile final : public SequentialFile {
 public:
  explicit StringFile(std::string bytes, std::size_t chunk = SIZE_MAX, std::size_t failAt = SIZE_MAX)
      : bytes_(std::move(bytes)), chunk_(chunk), failAt_(failAt) {}
  Status Read(char* buffer, std::size_t n, std::size_t* got) override;
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t failAt_;
  std::size_t at_ = 0;
};
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
void MakeDir(const std::string& path);

// The system's files with a clock and free space the test sets.
class ClockEnv final : public EnvWrapper {
 public:
  ClockEnv() : EnvWrapper(SystemEnv()) {}

  std::function<LocalTime()> clock = [] { return LocalTime{}; };
  std::function<std::int64_t(int)> freeSpace = [](int) { return std::int64_t{-1}; };

  LocalTime Now() override { return clock(); }
  std::int64_t FreeSpace(int drive) override { return freeSpace(drive); }
};

}  // namespace fileroll::testing
