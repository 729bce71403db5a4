// A node as an installed program meets it: the program in one folder, the
// node in another, run by its full path from a third, as cron runs it. The
// node is found through FILEROLL_DIR or through a link in the node folder;
// a folder the run cannot list (or a PKTDIR it cannot write in) fails it
// before the seen-list is touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_node.h"

namespace fileroll {
namespace {

namespace fs = std::filesystem;
using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kOldReport[] = "last week's report";

// A node's own files in `node` (with its final '/'): support files, a
// seen-list holding one of its TICs, a hidden area and two new TICs.
void FillNode(const std::string& node) {
  WriteFile(node + "header.tpl", "NEW FILES AT THE NODE\r\n");
  WriteFile(node + "areadesc.fch", "NET Nodelists\r\n");
  WriteFile(node + "dontshow.fch", "PRIVATE\r\n");
  WriteFile(node + "fileroll.dup", "OLD001\r\n");
  for (const auto& [name, area] : {std::pair{"OLD001", "NET"}, std::pair{"NEW001", "NET"},
                                   std::pair{"NEW002", "UTILS"}, std::pair{"HID001", "PRIVATE"}}) {
    const std::string base = name;
    WriteFile(node + "inbound/" + base + ".TIC",
              Lines({"Area " + std::string(area), "File " + base + ".ZIP", "Desc About " + base}));
    WriteFile(node + "files/" + base + ".ZIP", base);
  }
}

// The report and seen-list of a private copy of the program in the node
// folder, run from there: what every set-up must give.
struct Outcome {
  std::string report;
  std::string seen;
};

Outcome PrivateCopy(const std::string& settings) {
  E2eNode node;
  FillNode(node.dir.path());
  if (!settings.empty()) node.Support("fileroll.cfg", settings);
  const auto result = node.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return {ReadFile(node.Report()), ReadFile(node.Dup())};
}

enum class Way { kNodeFolderWithSlash, kNodeFolderWithoutSlash, kLink };

TEST(NodeSetup, AnInstalledProgramUsesTheNodeOfFilerollDirOrOfItsLink) {
  const Outcome plain = PrivateCopy("");
  for (const char* piece : {"NEW FILES AT THE NODE", "Nodelists", "NEW001.ZIP", "NEW002.ZIP"}) {
    ASSERT_NE(plain.report.find(piece), std::string::npos) << piece;
  }
  for (const char* piece : {"OLD001", "HID001"}) ASSERT_EQ(plain.report.find(piece), std::string::npos) << piece;

  struct Case {
    const char* name;
    Way way;
    std::string cwdSettings, nodeSettings;  // empty: no fileroll.cfg there
    std::string readSettings;               // the one the run must read
  } cases[] = {
      {"FILEROLL_DIR with its final /", Way::kNodeFolderWithSlash, "", "", ""},
      {"FILEROLL_DIR without it: its fileroll.cfg is read", Way::kNodeFolderWithoutSlash, "", "VIEW 2\r\n",
       "VIEW 2\r\n"},
      {"the current folder's fileroll.cfg before FILEROLL_DIR's", Way::kNodeFolderWithSlash, "VIEW 0\r\n",
       "VIEW 2\r\n", "VIEW 0\r\n"},
      {"a link in the node run by its path: the node's fileroll.cfg is not read", Way::kLink, "", "VIEW 2\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir root;
    const std::string bin = root / "bin/", node = root / "node/", cwd = root / "cwd/";
    testing::MakeDir(bin);
    testing::MakeDir(cwd);
    fs::copy_file(testing::BinaryPath(), bin + "fileroll");
    fs::permissions(bin + "fileroll", fs::perms::owner_all);
    FillNode(node);
    if (!c.cwdSettings.empty()) WriteFile(cwd + "fileroll.cfg", c.cwdSettings);
    if (!c.nodeSettings.empty()) WriteFile(node + "fileroll.cfg", c.nodeSettings);

    testing::RunOptions options = testing::In(cwd);
    if (c.way == Way::kLink) {
      fs::create_symlink(bin + "fileroll", node + "fileroll");
      options.program = node + "fileroll";
    } else {
      options.program = bin + "fileroll";
      options.environment = {
          {"FILEROLL_DIR", c.way == Way::kNodeFolderWithSlash ? node : node.substr(0, node.size() - 1)}};
    }
    const auto result = testing::RunProgram({node + "inbound", node + "files", node + "report.txt"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The settings file's empty line, with its CR LF.
    EXPECT_EQ(result.out, c.readSettings.empty() ? "" : "\r\n");
    const Outcome expected = c.readSettings.empty() ? plain : PrivateCopy(c.readSettings);
    EXPECT_EQ(ReadFile(node + "report.txt"), expected.report);
    EXPECT_EQ(ReadFile(node + "fileroll.dup"), expected.seen);
    EXPECT_EQ(testing::FolderNames(bin), std::vector<std::string>{"fileroll"});
    EXPECT_EQ(testing::FolderNames(cwd), c.cwdSettings.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{"fileroll.cfg"});
  }
}

// An installed program run by its path finds no node among the system's
// programs: it fails before it reads or writes a file, and says what to do.
// -c names the settings file, whose folder is then the node folder, over
// FILEROLL_DIR.
TEST(NodeSetup, AnInstalledProgramRunByItsPathFailsUnlessTheNodeIsNamed) {
  const Outcome plain = PrivateCopy("");
  const Outcome view2 = PrivateCopy("VIEW 2\r\n");
  struct Case {
    const char* name;
    const char* programFolder;  // under the test's root
    bool onPath;
    std::string settingsOption;  // -c's file, with <node> for the node folder; empty: none
    bool otherNodeFolder;        // FILEROLL_DIR set to an empty node of its own
    int exitCode;
    const char* message;  // a piece of the message; empty: none
  } cases[] = {
      {"a folder named bin", "usr/bin", false, "", false, 1, "holds installed programs, not a node"},
      {"a folder on PATH", "tools", true, "", false, 1, "FILEROLL_DIR=FOLDER or its settings with -c"},
      {"-c names the node's settings", "usr/bin", true, "<node>fileroll.cfg", false, 0, ""},
      {"-c over FILEROLL_DIR", "usr/bin", false, "<node>fileroll.cfg", true, 0, ""},
      {"-c naming no file", "usr/bin", false, "<node>fileroll.conf", false, 1,
       "fileroll.conf: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir root;
    const std::string bin = root / c.programFolder + "/", node = root / "node/", other = root / "other/";
    fs::create_directories(bin);
    testing::MakeDir(other);
    fs::copy_file(testing::BinaryPath(), bin + "fileroll");
    fs::permissions(bin + "fileroll", fs::perms::owner_all);
    FillNode(node);
    WriteFile(node + "fileroll.cfg", "VIEW 2\r\n");
    testing::RunOptions options = testing::In(node);
    options.program = bin + "fileroll";
    if (c.onPath) options.environment.emplace_back("PATH", "/usr/bin:" + bin + ":/bin");
    if (c.otherNodeFolder) options.environment.emplace_back("FILEROLL_DIR", other);
    std::vector<std::string> args;
    if (!c.settingsOption.empty()) {
      args = {"-c", node + c.settingsOption.substr(std::string("<node>").size())};
    }
    for (const char* arg : {"inbound", "files", "report.txt"}) args.push_back(node + arg);
    const auto result = testing::RunProgram(args, options);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(ReadFile(node + "report.txt"), view2.report);
      EXPECT_EQ(ReadFile(node + "fileroll.dup"), view2.seen);
    } else {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
      EXPECT_FALSE(FileExists(node + "report.txt"));
      EXPECT_EQ(ReadFile(node + "fileroll.dup"), "OLD001\r\n");
    }
    EXPECT_EQ(testing::FolderNames(bin), std::vector<std::string>{"fileroll"});
    EXPECT_EQ(testing::FolderNames(other), std::vector<std::string>{});
  }
  EXPECT_NE(plain.report, view2.report);
}

// The node each folder case starts from holds, besides its program, inbound
// and files, a file notes.txt and two empty folders, support/ and one named
// in CP866 ("empty"). The paths are relative to the node's folder.
constexpr char kEmptyFolder[] = "\xAF\xE3\xE1\xE2\xAE";

struct FolderCase {
  const char* name;
  std::string ticPath, filesPath;
  std::string nodeFolder;  // FILEROLL_DIR; empty: not set
  std::string unreadable;  // made mode 000 for the run; empty: none
  int exitCode;
  std::string message;  // after "fileroll: ", with <dir> for the node's folder; empty: none
  std::string pktDir;   // PKTDIR; empty: the run posts nothing
};

const FolderCase kFolderCases[] = {
    {"TicPath missing, named in bytes that are not UTF-8", "\xE0\xA1", "files", "", "", 1,
     "<dir>\xE0\xA1/: No such file or directory", ""},
    {"TicPath a file", "notes.txt", "files", "", "", 1, "<dir>notes.txt/: Not a directory", ""},
    {"FilesPath missing", "inbound", "gone/", "", "", 1, "<dir>gone/: No such file or directory", ""},
    {"FILEROLL_DIR missing", "inbound", "files", "elsewhere", "", 1, "<dir>elsewhere/: No such file or directory", ""},
    {"FILEROLL_DIR a file", "inbound", "files", "notes.txt/", "", 1, "<dir>notes.txt/: Not a directory", ""},
    {"TicPath unreadable", "inbound", "files", "", "inbound", 1, "<dir>inbound/: Permission denied", ""},
    {"FilesPath unreadable", "inbound", "files", "", "files", 1, "<dir>files/: Permission denied", ""},
    {"FILEROLL_DIR unreadable", "inbound", "files", "support/", "support", 1, "<dir>support/: Permission denied", ""},
    {"TicPath without TICs, named in CP866", kEmptyFolder, "files", "", "", 0, "", ""},
    {"PKTDIR missing", "inbound", "files", "", "", 1, "<dir>pkt/: No such file or directory", "pkt"},
    {"PKTDIR a file", "inbound", "files", "", "", 1, "<dir>notes.txt/: Not a directory", "notes.txt"},
    {"PKTDIR not writable", "inbound", "files", "", "support", 1, "<dir>support/: Permission denied", "support"},
};

constexpr int kNobody = 65534;

// Gives the node's folder and all in it to `user`.
void HandOver(const E2eNode& node, int user) {
  ASSERT_EQ(lchown(node.dir.path().c_str(), user, user), 0);
  for (const auto& entry : fs::recursive_directory_iterator(node.dir.path())) {
    ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
  }
}

// A run that a folder of mode 000 refuses: as root, who reads any folder,
// it runs as nobody, who is given the node.
testing::RunOptions RefusableRun(const E2eNode& node) {
  testing::RunOptions options = node.Options();
  if (geteuid() == 0) {
    HandOver(node, kNobody);
    options.uid = options.gid = kNobody;
  }
  return options;
}

// Each case once without a seen-list and once with one: the run leaves no
// report (last week's is gone too), creates no seen-list and leaves an
// existing one as it was.
void ExpectFolderCase(const FolderCase& c) {
  SCOPED_TRACE(c.name);
  for (const bool withSeen : {false, true}) {
    SCOPED_TRACE(withSeen ? "with a seen-list" : "without a seen-list");
    E2eNode node;
    node.Announce("NEW001");
    WriteFile(node.dir / "notes.txt", "x");
    testing::MakeDir(node.dir / "support");
    testing::MakeDir(node.dir / kEmptyFolder);
    if (withSeen) node.Support("fileroll.dup", "OLD001\r\n");
    if (!c.pktDir.empty()) {
      node.Support("fileroll.cfg", Lines({"PKTDIR " + node.dir / c.pktDir, "ECHO NEWFILES", "ADDRESS 2:5020/1234"}));
    }
    WriteFile(node.Report(), kOldReport);
    testing::RunOptions options = c.unreadable.empty() ? node.Options() : RefusableRun(node);
    if (!c.nodeFolder.empty()) options.environment = {{"FILEROLL_DIR", node.dir / c.nodeFolder}};
    const std::string locked = node.dir / c.unreadable;
    if (!c.unreadable.empty()) fs::permissions(locked, fs::perms::none);
    const auto result =
        testing::RunProgram({node.dir / c.ticPath, node.dir / c.filesPath, node.Report()}, options);
    if (!c.unreadable.empty()) fs::permissions(locked, fs::perms::owner_all);
    std::string message = c.message;
    for (std::size_t at; (at = message.find("<dir>")) != std::string::npos;) message.replace(at, 5, node.dir.path());
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, message.empty() ? "" : "fileroll: " + message + "\n");
    EXPECT_EQ(result.out, c.pktDir.empty() ? "" : "\r\n");  // the settings file's empty line
    EXPECT_FALSE(FileExists(node.Report()));
    if (withSeen) {
      EXPECT_EQ(ReadFile(node.Dup()), "OLD001\r\n");
    } else {
      EXPECT_FALSE(FileExists(node.Dup()));
    }
    EXPECT_FALSE(FileExists(node.dir / "support/fileroll.dup"));
  }
}

TEST(NodeFolders, AFolderMissingOrNotAFolderFailsTheRunBeforeTheSeenListAndAnEmptyOneIsNothingNew) {
  for (const FolderCase& c : kFolderCases) {
    if (c.unreadable.empty()) ExpectFolderCase(c);
  }
}

TEST(NodeFolders, AFolderTheRunCannotReadFailsItBeforeTheSeenList) {
  {
    // Whether a folder of mode 000 refuses such a run here at all.
    E2eNode node;
    testing::MakeDir(node.dir / "probe");
    testing::RunOptions options = RefusableRun(node);
    fs::permissions(node.dir / "probe", fs::perms::none);
    options.program = "/bin/sh";
    const auto probe = testing::RunProgram({"-c", "ls . >/dev/null && ! ls probe 2>/dev/null"}, options);
    fs::permissions(node.dir / "probe", fs::perms::owner_all);
    if (probe.exitCode != 0) {
      GTEST_SKIP() << "no user here is refused a folder of mode 000: " << probe.err;
    }
  }
  for (const FolderCase& c : kFolderCases) {
    if (!c.unreadable.empty()) ExpectFolderCase(c);
  }
}

}  // namespace
}  // namespace fileroll
