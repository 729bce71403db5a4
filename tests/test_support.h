// Shared helpers for the tests: scratch folders, files, and running the real
// binary the way a sysop's script does.
#pragma once

#include <string>
#include <vector>

namespace fileroll::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, with a final '/'.
  const std::string& path() const { return path_; }
  // path() + relative, creating the folders on the way for WriteFile.
  std::string operator/(const std::string& relative) const { return path_ + relative; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDir(const std::string& path);

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string cwd;               // empty: the current folder
  std::string program;           // empty: the built fileroll binary
  long fileSizeLimit = -1;       // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
  long memoryLimit = -1;         // RLIMIT_AS in bytes
};

// Options that only set the current folder.
inline RunOptions In(const std::string& cwd) {
  RunOptions options;
  options.cwd = cwd;
  return options;
}

// Runs the program with `args` (argv[1..]) and collects its output.
ProgramResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// The path of the built fileroll binary.
std::string BinaryPath();

}  // namespace fileroll::testing
