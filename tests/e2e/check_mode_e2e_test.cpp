// --check as a sysop runs it: the settings a run would take on standard
// output, every warning on standard error and in the log, status 1 when
// there is one; nothing else is read or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::Lines;
using testing::ReadFile;

TEST(CheckMode, PrintsTheSettingsAndEveryWarningAndFailsOnOne) {
  struct Case {
    const char* name;
    std::string settings;  // empty: no fileroll.cfg
    bool byOption;         // named with -c, not found in the current folder
    int exitCode;
    std::string firstLine, err;
  } cases[] = {
      {"no settings file", "", false, 0, "; no settings file: every setting at its default", ""},
      {"a clean one", Lines({"; my node", "VIEW 2"}), false, 0, "; settings from fileroll.cfg", ""},
      {"a misspelt key and a cut value, named with -c", Lines({"VEIW 2", "VIEW 9"}), true, 1,
       "; settings from <node>fileroll.cfg",
       "fileroll: <node>fileroll.cfg:1: VEIW is no key (VIEW?): the line is ignored\n"
       "fileroll: <node>fileroll.cfg:2: VIEW 9 is taken as VIEW 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E2eNode node;
    const std::string log = node.dir / "check.log";
    if (!c.settings.empty()) node.Support("fileroll.cfg", c.settings + "LOGFILE " + log + "\r\n");
    std::vector<std::string> args = {"--check"};
    testing::RunOptions options = node.Options();
    if (c.byOption) {
      args = {"-c", node.dir / "fileroll.cfg", "--check"};
      options.cwd = node.dir / "inbound";
    }
    const auto result = testing::RunProgram(args, options);
    const auto fill = [&](std::string text) {
      for (std::size_t at; (at = text.find("<node>")) != std::string::npos;) text.replace(at, 6, node.dir.path());
      return text;
    };
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), fill(c.firstLine));
    EXPECT_NE(result.out.find("\nVIEW "), std::string::npos) << result.out;
    EXPECT_EQ(result.err, fill(c.err));
    if (!c.err.empty()) {
      const std::string logged = ReadFile(log);
      EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
      EXPECT_EQ(logged.rfind("? ", 0), 0u) << logged;
    }
    // Nothing made but the log of the warnings: the program, inbound, files,
    // fileroll.cfg and check.log.
    EXPECT_EQ(testing::FolderNames(node.dir.path()).size(), c.settings.empty() ? 3u : c.err.empty() ? 4u : 5u);
  }
  const auto wrong = testing::RunProgram({"--check", "a", "b", "c"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.out, "");
}

// A bad group fails the run before the seen-list or a report is touched,
// and --check tells of it and shows the groups.
TEST(CheckMode, ABadGroupFailsTheRunWithOneLineAndCheckShowsIt) {
  E2eNode node;
  node.Announce("a.zip", "R50.FILES");
  node.Support("fileroll.cfg", Lines({"VIEW 2", "GROUP R50", "  AREAS r50.*", "  ECHO R50.FILES", "ENDGROUP"}));
  const std::string cfg = node.dir / "fileroll.cfg";
  const auto run = node.Run();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "fileroll: fileroll.cfg: group R50: ECHO needs PKTDIR\n");
  EXPECT_FALSE(testing::FileExists(node.Dup()));
  EXPECT_FALSE(testing::FileExists(node.Report()));

  testing::RunOptions options = node.Options();
  options.cwd = node.dir / "inbound";
  const auto check = testing::RunProgram({"-c", cfg, "--check"}, options);
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find("\nGROUP R50\n  AREAS R50.*\n  ECHO R50.FILES\nENDGROUP\n"), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "fileroll: " + cfg + ":2: a run fails: group R50: ECHO needs PKTDIR\n");
}

}  // namespace
}  // namespace fileroll
