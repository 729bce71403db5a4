// Running the real binary the way a sysop's script does (POSIX only).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fileroll::testing {

struct ProgramResult {
  int exitCode = -1;  // 128 + the signal when it was killed
  std::string out;
  std::string err;
  long maxRssKb = 0;  // the most memory it held at once
};

struct RunOptions {
  std::string cwd;               // empty: the current folder
  std::string program;           // empty: the built fileroll binary
  long fileSizeLimit = -1;       // RLIMIT_FSIZE in bytes (SIGXFSZ ignored only for a wrapper)
  long memoryLimit = -1;         // RLIMIT_AS in bytes
  int timeoutSeconds = 0;        // killed when it runs longer; 0: no limit
  // Variables set for the program on top of the test's environment. The
  // caller's FILEROLL_DIR never reaches it unless set here, so a sysop's
  // own node does not leak into the tests.
  std::vector<std::pair<std::string, std::string>> environment;
  int uid = -1;  // run as this user and group (root only); -1: as the test
  int gid = -1;
  bool wrapped = true;           // false: a tool beside the program, never under the wrapper
};

// Options that only set the current folder.
inline RunOptions In(const std::string& cwd) {
  RunOptions options;
  options.cwd = cwd;
  return options;
}

// A program started and not yet waited for. Its output goes through pipes,
// so a file-size limit on the program never cuts what the test reads.
class RunningProgram {
 public:
  RunningProgram(int pid, int out, int err, int timeoutSeconds);
  RunningProgram(RunningProgram&& other) noexcept;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  RunningProgram& operator=(RunningProgram&&) = delete;
  ~RunningProgram();  // kills and reaps a program not waited for

  // SIGKILL, as a power cut or the OOM killer would end it.
  void Kill();
  // Collects all its output and waits for its end; past its time limit it
  // is killed (exit code 137), so a hang fails the test instead of stalling.
  ProgramResult Wait();

 private:
  friend ProgramResult RunKilledAtCall(const std::vector<std::string>&, const RunOptions&, long, int);
  friend ProgramResult RunKilledAtNthCall(const std::vector<std::string>&, const RunOptions&, long, int);
  // With `onlyMarks`, only the calls of `mark` are counted.
  void KillAtCall(long mark, int after, bool onlyMarks = false);

  std::int64_t deadlineMs_ = 0;  // on the monotonic clock; 0: none
  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Starts the program with `args` (argv[1..]). When the environment names a
// wrapper in FILEROLL_TEST_WRAPPER (e.g. "valgrind -q --error-exitcode=99"),
// the program runs under it unless `options.wrapped` is false.
RunningProgram StartProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs the program with `args` (argv[1..]) and collects its output.
ProgramResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs the program with `args` under ptrace and kills it (SIGKILL) as it
// enters the `after`-th system call since its first call of `mark` (a SYS_
// number); after = 0 kills it on entering `mark`, which then never happens.
// It runs bare, without FILEROLL_TEST_WRAPPER (the calls counted are its
// own) and without LeakSanitizer (which stops a program with ptrace, as a
// traced one cannot be). Exit code 137 when the kill landed, its own when it
// ended first, 125 when tracing is refused here. Its output must fit the
// pipes, which are read only after the kill.
ProgramResult RunKilledAtCall(const std::vector<std::string>& args, const RunOptions& options, long mark,
                              int after);
// The same, killed as it enters its `n`-th call of `mark` (counted from 1).
ProgramResult RunKilledAtNthCall(const std::vector<std::string>& args, const RunOptions& options, long mark,
                                 int n);

// The path of the built fileroll binary.
std::string BinaryPath();

// Makes the bundled example node (examples/make-node.sh) at `folder`.
ProgramResult MakeExampleNode(const std::string& folder);

}  // namespace fileroll::testing
