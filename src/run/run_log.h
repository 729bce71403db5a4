// The run's log: with LOGFILE, one line per event appended to that file in
// the FTN tools' style,
//   "  25 Dec 26 10:15:03 FROLL reported 13 files in 5 areas to ...",
// a mark (' ' an event, '?' a warning, '!' an error), the local date and
// time, the program's tag and the text. Each line is one write at the end
// of the file, so runs at work at once never mix their lines. And the
// terminal's share: -q keeps everything but errors off it, -v puts the
// events on standard error too.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/env.h"

namespace fileroll {

enum class Verbosity { kQuiet, kNormal, kVerbose };

// One line of the log, with its line end.
std::string LogLine(char mark, const LocalTime& time, std::string_view text);

class RunLog {
 public:
  RunLog(Env& env, std::ostream& errors, Verbosity verbosity) : env_(env), errors_(errors), verbosity_(verbosity) {}

  // From now on lines go to the file at `path`; empty: to none.
  void UseFile(std::string path) { path_ = std::move(path); }

  // What the run did: to the log, and with -v to standard error.
  void Event(std::string_view text);
  // What --check found: to the log (the check prints it itself).
  void Warning(std::string_view text) { Append('?', text); }
  // Why the run failed: to the log (standard error has it already).
  void Error(std::string_view text) { Append('!', text); }

 private:
  void Append(char mark, std::string_view text);

  Env& env_;
  std::ostream& errors_;
  Verbosity verbosity_;
  std::string path_;
};

}  // namespace fileroll
