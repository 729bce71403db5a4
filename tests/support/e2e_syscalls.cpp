/*
 * Builds the environment that steers a run through the preloaded shim, and reads back what the
 * shim logged. UnderShim turns a plan of faults into variables on a RunOptions; after that run,
 * ReadSyscallLog parses the log into Syscall records, which FindCall searches with matchers such
 * as Names, Writes and Syncs. Those matchers take only calls that succeeded, so a failed fsync
 * cannot satisfy a test of ordering.
 */
#include "e2e_syscalls.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <utility>

#include "test_support.h"

namespace fileroll::testing {

bool HaveSyscallShim() {
#ifdef FILEROLL_SYSCALL_SHIM
  return true;
#else
  return false;
#endif
}

RunOptions UnderShim(RunOptions options, const std::string& log, const std::vector<SyscallFault>& faults) {
#ifdef FILEROLL_SYSCALL_SHIM
  options.environment.emplace_back("LD_PRELOAD", FILEROLL_SYSCALL_SHIM);
#endif
  options.environment.emplace_back("FILEROLL_SHIM_LOG", log);
  std::string planned;
  for (const SyscallFault& fault : faults) {
    // Faults are joined with ';' and their fields with spaces: {"fsync", 1, "kill", ""} and
    // {"rename", 2, "5", "x"} give "fsync 1 kill ;rename 2 5 x". The part goes last, since it may
    // be empty.
    if (!planned.empty()) planned += ';';
    planned += fault.call + ' ' + std::to_string(fault.nth) + ' ' + fault.action + ' ' + fault.part;
  }
  options.environment.emplace_back("FILEROLL_SHIM_FAULT", planned);
  // AddressSanitizer wants its library first; the shim only wraps calls
  // it also passes on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back("ASAN_OPTIONS",
                                   std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
  return options;
}

RunOptions UnderShim(RunOptions options, const std::string& log, const SyscallFault& fault) {
  return UnderShim(std::move(options), log,
                   fault.call.empty() ? std::vector<SyscallFault>{} : std::vector<SyscallFault>{fault});
}

std::vector<Syscall> ReadSyscallLog(const std::string& log) {
  std::vector<Syscall> calls;
  std::istringstream in(ReadFile(log));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      // On the last field tab is npos, and substr cuts the huge count down to the rest of the
      // line.
      fields.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // A short line is padded with empty fields, so a call without a second path still has a
    // fields[4] to read; an empty inode field parses as 0.
    fields.resize(5);
    calls.push_back(Syscall{fields[0], fields[1], std::strtoul(fields[2].c_str(), nullptr, 10), fields[3], fields[4]});
  }
  return calls;
}

std::string Show(const std::vector<Syscall>& calls) {
  std::string text;
  for (const Syscall& c : calls) {
    text += c.call + ' ' + c.result + ' ' + std::to_string(c.inode) + ' ' + c.path;
    if (!c.path2.empty()) text += " -> " + c.path2;
    text += '\n';
  }
  return text;
}

bool Names(const Syscall& call) {
  for (const char* name : {"rename", "renameat", "renameat2", "link", "linkat"}) {
    if (call.call == name) return call.ok();
  }
  return false;
}

bool Writes(const Syscall& call) { return (call.call == "write" || call.call == "pwrite") && call.ok(); }

bool Syncs(const Syscall& call) { return (call.call == "fsync" || call.call == "fdatasync") && call.ok(); }

std::size_t FindCall(const std::vector<Syscall>& calls, std::size_t from,
                     const std::function<bool(const Syscall&)>& match) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (match(calls[i])) return i;
  }
  return calls.size();
}

unsigned long InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

}  // namespace fileroll::testing
