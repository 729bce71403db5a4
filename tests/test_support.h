// Shared helpers for the tests: scratch folders and files.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/env.h"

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
class ClockEnv final : public Env {
 public:
  std::function<LocalTime()> clock = [] { return LocalTime{}; };
  std::function<std::int64_t(int)> freeSpace = [](int) { return std::int64_t{-1}; };

  Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) override {
    return SystemEnv().OpenForReading(path, file);
  }
  Status List(const std::string& path, Listing* listing) override { return SystemEnv().List(path, listing); }
  Status OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    return SystemEnv().OpenFolder(path, folder);
  }
  Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) override {
    return SystemEnv().Lock(path, file);
  }
  Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) override {
    return SystemEnv().NewScratchFile(folder, file);
  }
  Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) override {
    return SystemEnv().NewTempFile(target, file);
  }
  Status RemoveFile(const std::string& path) override { return SystemEnv().RemoveFile(path); }
  Status SyncFolder(const std::string& path) override { return SystemEnv().SyncFolder(path); }
  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    return SystemEnv().RenameNoReplace(from, to);
  }
  Status SameFile(const std::string& a, const std::string& b, bool* same) override {
    return SystemEnv().SameFile(a, b, same);
  }
  Status CurrentFolder(std::string* folder) override { return SystemEnv().CurrentFolder(folder); }
  Status CheckWritableFolder(const std::string& path) override { return SystemEnv().CheckWritableFolder(path); }
  Status AppendLine(const std::string& path, std::string_view line) override {
    return SystemEnv().AppendLine(path, line);
  }
  Status WriteTarget(const std::string& path, std::string* target) override {
    return SystemEnv().WriteTarget(path, target);
  }
  LocalTime Now() override { return clock(); }
  std::int64_t FreeSpace(int drive) override { return freeSpace(drive); }
  std::string ProgramDir(const char* argv0) override { return SystemEnv().ProgramDir(argv0); }
  std::string Variable(const char* name) override { return SystemEnv().Variable(name); }
};

}  // namespace fileroll::testing
