/*
 * Builds a node's folder around a copy of the program, fills its inbound and files folders, runs
 * the program there and takes apart the texts it leaves. Run is Start followed by Wait, with the
 * settings of Options, which RunTraced starts from as well. Listed depends on the fixed width of
 * the names TicBase makes.
 */
#include "e2e_node.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fileroll::testing {

E2eNode::E2eNode() {
  MakeDir(dir / "inbound");
  MakeDir(dir / "files");
  std::filesystem::copy_file(BinaryPath(), dir / "fileroll");
  std::filesystem::permissions(dir / "fileroll", std::filesystem::perms::owner_all);
}

void E2eNode::Tic(const std::string& name, const std::string& bytes) const {
  WriteFile(dir / "inbound/" + name, bytes);
}

void E2eNode::File(const std::string& name, const std::string& bytes) const {
  WriteFile(dir / "files/" + name, bytes);
}

void E2eNode::Support(const std::string& name, const std::string& bytes) const {
  WriteFile(dir / name, bytes);
}

void E2eNode::Announce(const std::string& name, const std::string& area) const {
  Tic(name + ".TIC", Lines({"Area " + area, "File " + name + ".ZIP", "Desc About " + name}));
  File(name + ".ZIP", name);
}

RunOptions E2eNode::Options() const {
  RunOptions options = In(dir.path());
  options.program = dir / "fileroll";
  // A run that hangs is killed and fails its test.
  options.timeoutSeconds = 120;
  return options;
}

RunningProgram E2eNode::Start(const std::string& report) const {
  return StartProgram({dir / "inbound", dir / "files", report}, Options());
}

ProgramResult E2eNode::Run(const std::string& report) const { return Start(report).Wait(); }

std::multiset<std::string> SeenNames(const std::string& seen) {
  std::multiset<std::string> names;
  // Each step moves past the two bytes of the line end, so "A\r\nB\r\nC" gives A and B. The
  // multiset keeps a name recorded twice as two entries.
  for (std::size_t at = 0, end; (end = seen.find("\r\n", at)) != std::string::npos; at = end + 2) {
    names.insert(seen.substr(at, end - at));
  }
  return names;
}

std::string TicBase(char letter, int i) {
  char name[16];
  // F and 42 give "F00042"; numbers up to 99999 keep the six characters that Listed cuts out.
  std::snprintf(name, sizeof name, "%c%05d", letter, i);
  return name;
}

std::multiset<std::string> Listed(const std::string& report) {
  std::multiset<std::string> names;
  for (std::size_t at = report.find(".ZIP"); at != std::string::npos; at = report.find(".ZIP", at + 1)) {
    // The six characters before the extension are the base; a match nearer to the start has no
    // room for one, and the subtraction would wrap.
    if (at >= 6) names.insert(report.substr(at - 6, 6));
  }
  return names;
}

std::vector<std::string> Litter(const E2eNode& node) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(node.dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "inbound" && name != "files" && name != "fileroll") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HaveStrace() {
  if (access("/usr/bin/strace", X_OK) != 0) return false;
  RunOptions options;
  options.program = "/usr/bin/strace";
  options.wrapped = false;
  // strace is tried on a trivial program, since being installed does not mean it may trace.
  return RunProgram({"-o", "/dev/null", "/bin/true"}, options).exitCode == 0;
}

ProgramResult RunTraced(const E2eNode& node, const std::vector<std::string>& options) {
  RunOptions run = node.Options();
  std::vector<std::string> args = {"-f", "-qq", "-o", node.dir / "trace"};
  args.insert(args.end(), options.begin(), options.end());
  // The program's path is taken from run.program here, before the next step puts strace in its
  // place.
  args.insert(args.end(), {run.program, node.dir / "inbound", node.dir / "files", node.Report()});
  run.program = "/usr/bin/strace";
  // A wrapper would run around strace, not around the program under test.
  run.wrapped = false;
  // The leak checker cannot work under ptrace.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Placed last, the setting overrides an earlier one in the inherited options.
  run.environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
  return RunProgram(args, run);
}

}  // namespace fileroll::testing
