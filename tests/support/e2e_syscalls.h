// The file system calls of a run of the real binary, seen and steered
// through the shim the tests preload into it (support/syscall_shim.cpp,
// built on Linux only).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace fileroll::testing {

// Whether the shim was built: false on systems other than Linux.
bool HaveSyscallShim();

// The nth call (from 1; 0: every one) of `call` whose path holds `part`
// (any path when empty) gets `action`: "kill" on entry, "kill-after" once
// it returns, or an errno number to fail with.
struct SyscallFault {
  std::string call;
  int nth = 1;
  std::string action = "kill";
  std::string part;
};

// `options` with the shim preloaded, logging to `log` unless it is empty,
// and `faults` planned (up to four), each counting its own calls.
RunOptions UnderShim(RunOptions options, const std::string& log, const std::vector<SyscallFault>& faults = {});
// With one fault, or none when its call is empty.
RunOptions UnderShim(RunOptions options, const std::string& log, const SyscallFault& fault);

struct Syscall {
  std::string call;    // "open", "openat", "write", "pwrite", "fsync", "rename", "linkat", ...
  std::string result;  // the return value, -errno, or "killed"
  unsigned long inode = 0;
  std::string path;    // absolute; for a descriptor, its file's
  std::string path2;   // the new name of a rename or link

  bool ok() const { return !result.empty() && result[0] != '-' && result != "killed"; }
};

// The calls a run logged, in the order they returned.
std::vector<Syscall> ReadSyscallLog(const std::string& log);

// The calls, one per line, for a failure message.
std::string Show(const std::vector<Syscall>& calls);

// Call names that make or move a name: rename, renameat, renameat2, link,
// linkat.
bool Names(const Syscall& call);
bool Writes(const Syscall& call);  // write or pwrite
bool Syncs(const Syscall& call);   // fsync or fdatasync

// The position of the first call at or after `from` that `match` takes, or
// `calls.size()`.
std::size_t FindCall(const std::vector<Syscall>& calls, std::size_t from,
                     const std::function<bool(const Syscall&)>& match);

// The inode of `path` (a folder's, a file's), or 0.
unsigned long InodeOf(const std::string& path);

}  // namespace fileroll::testing
