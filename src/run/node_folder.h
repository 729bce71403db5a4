// Where a run finds its support files: the folder FILEROLL_DIR names, or
// else the program's own folder; and its settings file: in the current
// folder, or else in FILEROLL_DIR.
#pragma once

#include <ostream>
#include <string>

#include "base/status.h"
#include "config/settings.h"
#include "platform/env.h"

namespace fileroll {

inline constexpr const char* kNodeFolderVariable = "FILEROLL_DIR";

struct NodeFolder {
  std::string variable;    // FILEROLL_DIR with its final separator, or empty when unset
  std::string supportDir;  // where the support files are: that, or the program's folder
};

NodeFolder FindNodeFolder(Env& env, const char* argv0);

// Reads fileroll.cfg from the current folder, or when it is not there from
// FILEROLL_DIR, which must then be a folder that can be listed; neither
// leaves the defaults.
Status LoadNodeSettings(Env& env, const NodeFolder& node, Settings& settings, std::ostream& console);

// A FILEROLL_DIR that names no folder that can be listed fails the run.
Status CheckNodeFolder(Env& env, const NodeFolder& node);

}  // namespace fileroll
