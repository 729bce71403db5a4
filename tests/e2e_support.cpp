/*
 * Starts a program as a child process, collects what it writes and reports how it ended.
 * StartProgram builds the command line, forks with both output streams on pipes and hands the pid
 * and the read ends to a RunningProgram, which owns them from then on. Wait drains the pipes until
 * both close, then reaps the child; Kill may be called before it. A program dropped without Wait
 * is killed and reaped by the destructor.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

namespace {

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The wrapper's words, split at spaces.
std::vector<std::string> Wrapper() {
  // An unset variable reads as empty text and gives no words, so the program is then started
  // directly.
  std::vector<std::string> words;
  const char* wrapper = std::getenv("FILEROLL_TEST_WRAPPER");
  std::istringstream in(wrapper != nullptr ? wrapper : "");
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

RunningProgram StartProgram(const std::vector<std::string>& args, const RunOptions& options) {
  const std::string program = options.program.empty() ? BinaryPath() : options.program;
  std::vector<std::string> command = options.wrapped ? Wrapper() : std::vector<std::string>{};
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of command, which must not change or go away before
  // execvp.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the spare pipe ends out of the program; the copies dup2 makes on 1 and 2
  // lack that flag and stay open.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit >= 0) {
      // An ignored signal stays ignored across execvp, so a write past the limit fails with EFBIG
      // instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.memoryLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.memoryLimit),
                   static_cast<rlim_t>(options.memoryLimit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, Wait would never see the end of the output.
  close(out[1]);
  close(err[1]);
  return RunningProgram(pid, out[0], err[0], options.timeoutSeconds);
}

RunningProgram::RunningProgram(int pid, int out, int err, int timeoutSeconds)
    : deadlineMs_(timeoutSeconds > 0 ? NowMs() + timeoutSeconds * 1000LL : 0),
      pid_(pid),
      out_(out),
      err_(err) {}

// The source is left with -1 everywhere, so its destructor neither kills nor closes anything.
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
        // The deadline fires once; later rounds wait without a limit for the killed program's
        // pipes to close.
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
        // poll skips negative descriptors, and the loop ends when both are -1; out_ and err_ still
        // hold the real ones for closing.
        fds[i].fd = -1;
      }
    }
  }
  Close(out_);
  Close(err_);
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // Death by a signal is told as a shell does: SIGKILL, 9, gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.maxRssKb = usage.ru_maxrss;
  return result;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
  return StartProgram(args, options).Wait();
}

}  // namespace fileroll::testing
