#include "run/node_folder.h"

#include "base/format.h"
#include "platform/program_path.h"

namespace fileroll {

NodeFolder FindNodeFolder(Env& env, const char* argv0) {
  NodeFolder node;
  node.variable = env.Variable(kNodeFolderVariable);
  if (!node.variable.empty() && node.variable.back() != kSeparator) node.variable.push_back(kSeparator);
  node.supportDir = node.variable.empty() ? env.ProgramDir(argv0) : node.variable;
  return node;
}

Status LoadNodeSettings(Env& env, const NodeFolder& node, Settings& settings, std::ostream& console) {
  Status loaded = LoadSettings(env, settings, kSettingsFileName, console);
  if (loaded.IsAbsent() && !node.variable.empty()) {
    // A folder that cannot be read fails under its own name, not its file's.
    FILEROLL_TRY(CheckNodeFolder(env, node));
    loaded = LoadSettings(env, settings, node.variable + kSettingsFileName, console);
  }
  return loaded.IsAbsent() ? Status::Ok() : loaded;
}

Status CheckNodeFolder(Env& env, const NodeFolder& node) {
  if (node.variable.empty()) return Status::Ok();
  std::unique_ptr<Folder> folder;
  return env.OpenFolder(node.variable, &folder);
}

}  // namespace fileroll
