// Shared helpers for the tests: scratch folders and files.
#pragma once

#include <initializer_list>
#include <string>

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
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDir(const std::string& path);

}  // namespace fileroll::testing
