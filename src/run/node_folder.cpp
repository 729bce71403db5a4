/*
 * Decides which folder is the node's and which settings file is read. FindNodeFolder fills
 * NodeFolder from the first source that applies (the -c file, the environment variable, the
 * program's own folder), and the other functions work from what it stored.
 */
#include "run/node_folder.h"

#include "base/format.h"
#include "platform/program_path.h"

namespace fileroll {

Status FindNodeFolder(Env& env, const char* argv0, const std::string& settingsFile, NodeFolder* node) {
  *node = NodeFolder();
  if (!settingsFile.empty()) {
    node->settingsFile = settingsFile;
    node->supportDir = FolderOf(settingsFile);
    return Status::Ok();
  }
  node->variable = env.Variable(kNodeFolderVariable);
  if (!node->variable.empty()) {
    node->variable = WithSeparator(node->variable);
    node->supportDir = node->variable;
    return Status::Ok();
  }
  node->supportDir = env.ProgramDir(argv0);
  if (!node->supportDir.empty() && IsProgramsFolder(node->supportDir, env.Variable("PATH"))) {
    return Status::Failed(node->supportDir,
                          "holds installed programs, not a node: name the node folder with " +
                              std::string(kNodeFolderVariable) + "=FOLDER or its settings with -c FOLDER/" +
                              kSettingsFileName);
  }
  return Status::Ok();
}

Status ReadNodeSettings(Env& env, const NodeFolder& node, const std::function<Status(const std::string&)>& read) {
  // A file named with -c has no fallback and its absence is returned as it is, while below a
  // missing file ends in Ok.
  if (!node.settingsFile.empty()) return read(node.settingsFile);
  // A bare name, so the current folder comes first; the variable's folder is tried only when the
  // file is absent there, not after another failure.
  Status loaded = read(kSettingsFileName);
  if (loaded.IsAbsent() && !node.variable.empty()) {
    // A folder that cannot be read fails under its own name, not its file's.
    FILEROLL_TRY(CheckNodeFolder(env, node));
    loaded = read(node.variable + kSettingsFileName);
  }
  return loaded.IsAbsent() ? Status::Ok() : loaded;
}

Status LoadNodeSettings(Env& env, const NodeFolder& node, Settings& settings, std::ostream& console,
                        std::string* path) {
  return ReadNodeSettings(env, node, [&](const std::string& read) {
    const Status loaded = LoadSettings(env, settings, read, console);
    // Set even when loading fails for another reason than absence, so the caller can tell which
    // file it was.
    if (path != nullptr && !loaded.IsAbsent()) *path = read;
    return loaded;
  });
}

Status CheckNodeFolder(Env& env, const NodeFolder& node) {
  if (node.variable.empty()) return Status::Ok();
  std::unique_ptr<Folder> folder;
  // Opened only for the status; the folder is let go on return.
  return env.OpenFolder(node.variable, &folder);
}

}  // namespace fileroll
