// Everything a run has settled before its scan begins, handed explicitly to
// the parts that need it.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/free_space.h"
#include "config/borders.h"
#include "config/settings.h"

namespace fileroll {

struct Paths {
  std::string TicPath;     // ends with the separator
  std::string FilesPath;   // ends with the separator
  std::string OutPutName;  // the report file, as given
  std::string ExeDir;      // the program's folder with its separator, or empty
};

// What the system provides that tests replace.
struct Platform {
  Clock clock = SystemLocalTime;
  FreeSpace freeSpace = SystemFreeSpace;
};

struct RunContext {
  Settings settings;
  BorderSet Border = DefaultBorders();
  Paths paths;
  Platform platform;

  // A support file is looked for in the program's folder.
  std::string SupportFile(const char* name) const { return paths.ExeDir + name; }
};

// The three arguments made into paths; the folders gain a final separator.
Paths DerivePaths(const std::string& ticPath, const std::string& filesPath,
                  const std::string& outPutName, const std::string& exeDir);

// The folder part of a file's path, with its final separator; empty for a
// bare name.
std::string FolderOf(const std::string& path);

}  // namespace fileroll
