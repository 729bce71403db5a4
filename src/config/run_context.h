// Everything a run has settled before its scan begins, handed explicitly to
// the parts that need it.
#pragma once

#include <string>

#include "config/borders.h"
#include "config/settings.h"
#include "platform/env.h"
#include "platform/program_path.h"

namespace fileroll {

struct Paths {
  std::string ticPath;     // ends with the separator
  std::string filesPath;   // ends with the separator
  std::string outPutName;  // the report file, as given
  std::string supportDir;  // the folder of the support files with its separator, or empty
};

struct RunContext {
  Settings settings;
  BorderSet borders = DefaultBorders();
  Paths paths;
  Env* env = nullptr;  // the system, or a test's stand-in
  unsigned readers = 1;  // threads that read TICs at once (TicReaders)

  // A support file is looked for in the support folder.
  std::string SupportFile(const char* name) const { return paths.supportDir + name; }
  // A template the settings name, in the support folder unless absolute;
  // `standard` when they name none.
  std::string TemplateFile(const std::string& named, const char* standard) const {
    if (named.empty()) return SupportFile(standard);
    return IsAbsolutePath(named) ? named : SupportFile(named.c_str());
  }
};

// The three arguments made into paths; the folders gain a final separator.
Paths DerivePaths(const std::string& ticPath, const std::string& filesPath,
                  const std::string& outPutName, const std::string& supportDir);

}  // namespace fileroll
