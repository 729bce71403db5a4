// A node as a sysop sets it up, for the tests that run the real program: the
// program copied into the node's folder (so the seen-list and the support
// files live beside it), the inbound of TICs, the files folder and a report.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"

namespace fileroll::testing {

class E2eNode {
 public:
  E2eNode();

  void Tic(const std::string& name, const std::string& bytes) const;
  void File(const std::string& name, const std::string& bytes) const;
  // A file beside the program: fileroll.dup, header.tpl, dontshow.fch, ...
  void Support(const std::string& name, const std::string& bytes) const;
  // A TIC NAME.TIC of `area` announcing NAME.ZIP, and that file.
  void Announce(const std::string& name, const std::string& area = "AREA") const;

  std::string Dup() const { return dir / "fileroll.dup"; }
  std::string Report() const { return dir / "report.txt"; }

  // The program started in the node's folder on its inbound.
  RunOptions Options() const;
  RunningProgram Start(const std::string& report) const;
  ProgramResult Run(const std::string& report) const;
  ProgramResult Run() const { return Run(Report()); }

  TempDir dir;
};

// Whether strace is there and may trace (a container may forbid it).
bool HaveStrace();
// The node's program under strace with `options` (its -e arguments),
// tracing into the node's file "trace".
ProgramResult RunTraced(const E2eNode& node, const std::vector<std::string>& options);

// The lines ended by CR LF, as the seen-list holds them; a cut last line is
// left out.
std::multiset<std::string> SeenNames(const std::string& seen);

// `letter` and five digits: the TIC bases of generated inbounds.
std::string TicBase(char letter, int i);

// The TIC bases a report lists when every file is named TicBase + ".ZIP".
std::multiset<std::string> Listed(const std::string& report);

// What the folder holds besides the node's own entries (inbound, files,
// the program): reports, their temporary files, the seen-list.
std::vector<std::string> Litter(const E2eNode& node);

}  // namespace fileroll::testing
