// --check: the settings a run would take, on standard output as the lines
// of fileroll.cfg that give them, and every warning on standard error and in
// the log of LOGFILE. Nothing else is read or written.
#pragma once

#include <ostream>

#include "platform/env.h"
#include "run/command_line.h"

namespace fileroll {

// False when there is a warning, or the settings file cannot be read.
bool CheckMode(Env& env, const char* argv0, const CommandLine& line, std::ostream& console, std::ostream& errors);

}  // namespace fileroll
