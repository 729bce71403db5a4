/*
 * Builds the run's log lines and appends them one at a time through `env_`. In a verbose run an
 * event goes to the error stream first, so it is seen even when the log cannot be written. The
 * first failed append clears the path, and later lines are dropped in silence until UseFile names
 * a file again.
 */
#include "run/run_log.h"

#include <array>
#include <cstdio>

#include "base/text.h"

namespace fileroll {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kTag = "FROLL";

}  // namespace

std::string LogLine(char mark, const LocalTime& time, std::string_view text) {
  // Months count from 1; the remainder keeps one out of range inside the table.
  const char* month = kMonths[static_cast<std::size_t>(time.month - 1) % kMonths.size()];
  return std::string(1, mark) + " " + TwoDigits(time.day) + " " + month + " " + TwoDigits(time.year % 100) + " " +
         TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second) + " " + kTag + " " +
         std::string(text) + "\n";
}

void RunLog::Event(std::string_view text) {
  if (verbosity_ == Verbosity::kVerbose) {
    errors_ << "fileroll: " << text << "\n";
    errors_.flush();
  }
  Append(' ', text);
}

void RunLog::Append(char mark, std::string_view text) {
  if (path_.empty()) return;
  const Status appended = env_.AppendLine(path_, LogLine(mark, env_.Now(), text));
  if (appended.ok()) return;
  // Told once; the run's outcome stands.
  errors_ << "fileroll: cannot write log " << appended.message() << "\n";
  errors_.flush();
  path_.clear();
}

}  // namespace fileroll
