// Running the real binary the way a sysop's script does (POSIX only).
#pragma once

#include <string>
#include <vector>

namespace fileroll::testing {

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
