/*
 * Starts a program in a child process with the limits, user and environment asked for, collects
 * its output and exit code, and can kill it at a chosen system call. Every start goes through
 * Launch, which returns a RunningProgram owning the child and the reading ends of its two pipes.
 * Wait drains the pipes, reaps the child and gives up that ownership, so it is called once; an
 * object destroyed before that kills and reaps the child itself. The traced runs pass through
 * KillAtCall before they Wait.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace fileroll::testing {

std::string BinaryPath() { return FILEROLL_BINARY; }

ProgramResult MakeExampleNode(const std::string& folder) {
  RunOptions shell;
  shell.program = "/bin/sh";
  return RunProgram({std::string(FILEROLL_SOURCE_DIR) + "/examples/make-node.sh", folder}, shell);
}

namespace {

void Close(int& fd) {
  if (fd >= 0) close(fd);
  // The -1 turns a second Close into a no-op, so a number reused by another descriptor is not
  // closed.
  fd = -1;
}

std::int64_t NowMs() {
  // The steady clock keeps a deadline in place when the system time is changed.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The wrapper's words, split at spaces.
std::vector<std::string> Wrapper() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("FILEROLL_TEST_WRAPPER");
  std::istringstream in(wrapper != nullptr ? wrapper : "");
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The test's environment without FILEROLL_DIR, with `options.environment`
// set on top.
std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  const auto names = [](const std::string& variable, const std::string& name) {
    // The "=" is part of the comparison, so a longer name that begins with FILEROLL_DIR is kept.
    return variable.compare(0, name.size() + 1, name + "=") == 0;
  };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    bool replaced = names(text, "FILEROLL_DIR");
    for (const auto& [name, value] : options.environment) replaced = replaced || names(text, name);
    if (!replaced) variables.push_back(text);
  }
  for (const auto& [name, value] : options.environment) variables.push_back(name + "=" + value);
  return variables;
}

void SetLimit(int resource, long bytes) {
  // A negative value means no limit; 0 is a limit like any other.
  if (bytes < 0) return;
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// Becomes the user asked for; a child that cannot ends before it runs
// anything as the wrong one.
void BecomeUser(const RunOptions& options) {
  if (options.uid < 0) return;
  // The groups go first: once setuid has given up root, the process may no longer change them.
  if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.gid)) != 0 ||
      setuid(static_cast<uid_t>(options.uid)) != 0) {
    constexpr char kRefused[] = "cannot change user\n";
    (void)!write(2, kRefused, sizeof kRefused - 1);
    // _exit skips the exit handlers and the unflushed stdio buffers that the child copied from the
    // test.
    _exit(126);
  }
}

// The pointers lead into the strings of `words`, which must outlive them unchanged; exec needs the
// closing null.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

RunningProgram Launch(const std::vector<std::string>& args, RunOptions options, bool traced) {
  const std::string program = options.program.empty() ? BinaryPath() : options.program;
  // A traced program runs bare, so that the calls counted are its own and not a wrapper's.
  std::vector<std::string> command = traced || !options.wrapped ? std::vector<std::string>{} : Wrapper();
  // A wrapper such as valgrind writes files of its own before the program
  // starts: under a file-size limit it must not die of SIGXFSZ. The bare
  // program is left to ignore the signal itself.
  const bool ignoreFileSizeSignal = options.fileSizeLimit >= 0 && !command.empty();
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(command);
  if (traced) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
  }
  // All strings are built before the fork, which leaves the child nothing to allocate.
  std::vector<std::string> variables = ChildEnvironment(options);
  std::vector<char*> envp = Pointers(variables);

  int out[2], err[2];
  // Close-on-exec drops the pipe ends at exec and keeps the copies on 1 and 2. A writing end
  // inherited by another child would hold back the end of file Wait needs.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // A failed setup shows in the exit code: 126 for the folder or user, 125 for ptrace, 127 for
    // exec.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across exec, so this reaches the wrapper.
    if (ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
    SetLimit(RLIMIT_FSIZE, options.fileSizeLimit);
    SetLimit(RLIMIT_AS, options.memoryLimit);
    BecomeUser(options);
    // From here on exec stops the child, which is the first stop KillAtCall takes.
    if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      constexpr char kRefused[] = "ptrace refused\n";
      (void)!write(2, kRefused, sizeof kRefused - 1);
      _exit(125);
    }
    // Set before execvp, so the program is searched for in the child's own PATH and inherits these
    // variables.
    environ = envp.data();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a writing end, reading would never reach the end of file.
  close(out[1]);
  close(err[1]);
  return RunningProgram(pid, out[0], err[0], options.timeoutSeconds);
}

// A number in ptrace's pointer-sized arguments.
void* AsData(std::size_t value) { return reinterpret_cast<void*>(value); }

// The next stop of a traced child, taken; false when it ended instead, which
// is left for Wait to collect.
bool NextStop(pid_t pid, int* status) {
  siginfo_t info{};
  // WNOWAIT only looks: a child that ended stays unreaped, so Wait can still get its status and
  // memory use. Only a stop is consumed below.
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
    if (errno != EINTR) throw std::runtime_error("waitid failed");
  }
  if (info.si_code != CLD_TRAPPED && info.si_code != CLD_STOPPED) return false;
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return true;
}

}  // namespace

RunningProgram StartProgram(const std::vector<std::string>& args, const RunOptions& options) {
  return Launch(args, options, false);
}

ProgramResult RunKilledAtCall(const std::vector<std::string>& args, const RunOptions& options, long mark,
                              int after) {
  RunningProgram program = Launch(args, options, true);
  program.KillAtCall(mark, after);
  return program.Wait();
}

ProgramResult RunKilledAtNthCall(const std::vector<std::string>& args, const RunOptions& options, long mark,
                                 int n) {
  RunningProgram program = Launch(args, options, true);
  // n counts from 1 while KillAtCall takes the number of marks to let pass, so n = 1 kills at the
  // first.
  program.KillAtCall(mark, n - 1, true);
  return program.Wait();
}

void RunningProgram::KillAtCall(long mark, int after, bool onlyMarks) {
  int status = 0;
  if (!NextStop(pid_, &status)) return;  // the stop at exec, or an end before it
  // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real
  // SIGTRAP; EXITKILL ends the child if the test dies.
  ptrace(PTRACE_SETOPTIONS, pid_, nullptr, AsData(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  bool marked = false;
  int calls = 0;
  int pending = 0;  // a signal that stopped it, delivered as it would be untraced
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid_, nullptr, AsData(static_cast<std::size_t>(pending)));
    if (!NextStop(pid_, &status)) return;
    pending = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
    if (pending != 0) continue;
    __ptrace_syscall_info call{};
    ptrace(PTRACE_GET_SYSCALL_INFO, pid_, AsData(sizeof call), &call);
    // A call stops the child on entry and on exit; only entries count.
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    const bool isMark = static_cast<long>(call.entry.nr) == mark;
    marked = marked || isMark;
    // calls rises only for calls that qualify. With after = 2 and onlyMarks false, the mark is 0
    // and the second call behind it is 2; with onlyMarks, 2 is the third mark. The child is killed
    // on entry, before the call is carried out.
    if (marked && (isMark || !onlyMarks) && calls++ == after) {
      Kill();
      return;
    }
  }
}

// The time runs from the launch, not from Wait. A deadline of 0 stands for none.
RunningProgram::RunningProgram(int pid, int out, int err, int timeoutSeconds)
    : deadlineMs_(timeoutSeconds > 0 ? NowMs() + timeoutSeconds * 1000LL : 0),
      pid_(pid),
      out_(out),
      err_(err) {}

// The source is left with -1 throughout, so its destructor returns at once and the child lives on
// under the new owner.
RunningProgram::RunningProgram(RunningProgram&& other) noexcept
    : deadlineMs_(other.deadlineMs_),
      pid_(std::exchange(other.pid_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)) {}

RunningProgram::~RunningProgram() {
  if (pid_ < 0) return;
  Kill();
  Wait();
}

void RunningProgram::Kill() {
  // kill with -1 would signal every process the test may reach, so a collected or moved-from
  // program must not get there.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

ProgramResult RunningProgram::Wait() {
  ProgramResult result;
  // Both pipes are drained together, so neither can fill up and stall it.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    int waitMs = -1;
    if (deadlineMs_ > 0) {
      waitMs = static_cast<int>(std::max<std::int64_t>(0, deadlineMs_ - NowMs()));
      if (waitMs == 0) {
        Kill();
        // Clearing the deadline makes the kill happen once; the loop goes on to collect what was
        // written before it.
        deadlineMs_ = 0;
      }
    }
    if (poll(fds, 2, waitMs) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll skips a negative descriptor, and the loop ends when both are; out_ and err_ keep
        // the numbers for Close.
        fds[i].fd = -1;
      }
    }
  }
  Close(out_);
  Close(err_);
  int status = 0;
  rusage usage{};
  // wait4 also delivers the child's resource use, from which the peak memory is taken.
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.maxRssKb = usage.ru_maxrss;
  return result;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
  return StartProgram(args, options).Wait();
}

}  // namespace fileroll::testing
