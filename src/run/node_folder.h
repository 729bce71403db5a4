// Where a run finds its node: the settings file fileroll.cfg and the
// support files (templates, area lists, seen-list). One rule, so that an
// installed program never keeps a node's files among the system's programs:
//   1. -c FILE: FILE is the settings file and its folder the node folder;
//   2. else FILEROLL_DIR, when set: the node folder; fileroll.cfg is read
//      from the current folder, or else from there;
//   3. else the program's folder, when it was run by its path and that
//      folder is no folder of installed programs (on PATH, or named bin or
//      sbin): a private copy or a link in the node folder; fileroll.cfg is
//      read from the current folder;
//   4. else, run as a bare name found through PATH, the current folder;
//   5. an installed program run by its path fails, saying what to do.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "base/status.h"
#include "config/settings.h"
#include "platform/env.h"

namespace fileroll {

inline constexpr const char* kNodeFolderVariable = "FILEROLL_DIR";

struct NodeFolder {
  std::string settingsFile;  // -c FILE; empty: the current folder's, then FILEROLL_DIR's
  std::string variable;      // FILEROLL_DIR with its final separator, or empty when unset or overruled
  std::string supportDir;    // the node folder with its separator, or empty for the current folder
};

// `settingsFile` is the file -c names, or empty.
Status FindNodeFolder(Env& env, const char* argv0, const std::string& settingsFile, NodeFolder* node);

// Hands `read` the path of the node's settings file: -c's, which must be
// there; else fileroll.cfg in the current folder, or when `read` finds it
// absent (IsAbsent), in FILEROLL_DIR, which must then be a folder that can
// be listed. Neither there is Ok.
Status ReadNodeSettings(Env& env, const NodeFolder& node, const std::function<Status(const std::string&)>& read);

// Reads the node's settings file: -c's, which must be there; else
// fileroll.cfg from the current folder, or when it is not there from
// FILEROLL_DIR, which must then be a folder that can be listed; neither
// leaves the defaults. `path`, when given, gets the file read (empty: none).
Status LoadNodeSettings(Env& env, const NodeFolder& node, Settings& settings, std::ostream& console,
                        std::string* path = nullptr);

// A FILEROLL_DIR that names no folder that can be listed fails the run.
Status CheckNodeFolder(Env& env, const NodeFolder& node);

}  // namespace fileroll
