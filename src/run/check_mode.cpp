/*
 * Finds the node folder, collects the raw lines of whichever settings file opens, has
 * CheckSettings judge them, then prints the resulting settings and the warnings. The log comes
 * last because its name is itself one of those settings.
 */
#include "run/check_mode.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "platform/line_reader.h"
#include "run/node_folder.h"
#include "run/run_log.h"
#include "run/settings_check.h"

namespace fileroll {

bool CheckMode(Env& env, const char* argv0, const CommandLine& line, std::ostream& console, std::ostream& errors) {
  NodeFolder node;
  Status status = FindNodeFolder(env, argv0, line.settingsFile, &node);
  std::string used;
  std::vector<std::string> lines;
  if (status.ok()) {
    status = ReadNodeSettings(env, node, [&](const std::string& path) {
      std::unique_ptr<SequentialFile> file;
      FILEROLL_TRY(env.OpenForReading(path, &file));
      // Set only once the file is open, so a candidate that is absent leaves it empty; empty after
      // an ok status means that no file was there and the defaults apply.
      used = path;
      LineReader reader(*file);
      for (std::string_view text; reader.Next(text);) lines.emplace_back(text);
      return reader.status();
    });
  }
  if (!status.ok()) {
    errors << "fileroll: " << status.message() << "\n";
    errors.flush();
    return false;
  }
  const SettingsCheck check = CheckSettings(used.empty() ? kSettingsFileName : used, lines);
  // Quiet drops only this listing; the warnings below still go to the error stream.
  if (line.verbosity != Verbosity::kQuiet) {
    console << (used.empty() ? "; no settings file: every setting at its default" : "; settings from " + used)
            << "\n; node folder " << (node.supportDir.empty() ? "." : node.supportDir) << "\n"
            << SettingsText(check.settings);
    console.flush();
  }
  RunLog log(env, errors, line.verbosity);
  log.UseFile(check.settings.logFile);
  for (const std::string& warning : check.warnings) {
    errors << "fileroll: " << warning << "\n";
    log.Warning(warning);
  }
  errors.flush();
  return check.warnings.empty();
}

}  // namespace fileroll
