// The whole run: arguments, settings, paths, border set, scan, ordering, and
// the report or its erasure, then the seen-list. A run either completes (its
// report in place and its TICs recorded) or changes nothing the next run
// depends on.
#pragma once

#include <ostream>

#include "platform/env.h"

namespace fileroll {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,      // a file the run needs could not be read or written
  kExitUsage = 2,       // the command line is wrong: nothing was read or written
  kExitNoMemory = 203,  // memory ran out
};

// `console` gets the help, the version, the settings file's empty line and
// the out-of-memory report; `errors` gets a one-line message for a failed
// run, and what is wrong with a wrong command line and the usage. Every file is reached through `env`.
int Run(int argc, const char* const* argv, Env& env, std::ostream& console, std::ostream& errors);

}  // namespace fileroll
