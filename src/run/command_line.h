// The command line: options first or among the three arguments, `--` ending
// the options, short options bundled (-nq) and -c taking the next word (or
// the rest of its own).
#pragma once

#include <string>

#include "run/run_log.h"

namespace fileroll {

enum class Command { kRun, kCheck, kHelp, kVersion };

struct CommandLine {
  Command command = Command::kRun;
  std::string ticPath, filesPath, outPutName;
  std::string settingsFile;  // -c FILE; empty: found by the node folder's rule
  bool dryRun = false;       // -n: the report on standard output, nothing recorded or changed
  Verbosity verbosity = Verbosity::kNormal;  // -q, -v: the last one counts
  std::string error;  // what is wrong with the command line; empty when nothing
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The OutPutName of standard output.
inline constexpr const char* kStandardOutputName = "-";

// Whether the report goes to standard output: "-", or a dry run.
inline bool ReportsToConsole(const CommandLine& line) {
  return line.dryRun || line.outPutName == kStandardOutputName;
}

}  // namespace fileroll
