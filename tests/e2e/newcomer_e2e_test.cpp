// The way a sysop new to FileRoll goes, from the installed files to a post
// tossed into an echo: the program installed into a prefix, the example
// node made and copied as the README says, the installed program run by its
// full path, and the shipped crashmail cron job run as cron runs it (under
// env -i, from the user's home) with only its paths set to the test's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_crashmail.h"
#include "e2e_support.h"
#include "test_support.h"

namespace fileroll {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::ReadFile;

constexpr char kAddress[] = "2:5020/1234";
constexpr char kPrefs[] = "/etc/crashmail/crashmail.prefs";

testing::ProgramResult Tool(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd = "") {
  testing::RunOptions options = testing::In(cwd);
  options.program = program;
  options.wrapped = false;
  options.timeoutSeconds = 120;
  return testing::RunProgram(args, options);
}

// The job of the cron file's line that runs every 30 minutes: the words
// after the five time fields and the user.
std::string CronJob(const std::string& cronFile) {
  std::size_t at = cronFile.find("\n*/30 ");
  EXPECT_NE(at, std::string::npos);
  const std::string line = cronFile.substr(at + 1, cronFile.find('\n', at + 1) - at - 1);
  at = 0;
  for (int field = 0; field < 6; ++field) {
    at = line.find_first_not_of(' ', line.find(' ', at));
  }
  return line.substr(at);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// The README's crashmail line: the code span after "- crashmail:" that runs
// fileroll and then crashmail.
std::string ReadmeCrashmailLine(const std::string& readme) {
  const std::size_t at = readme.find("`/usr/bin/fileroll ", readme.find("- crashmail:"));
  if (at == std::string::npos) return "";
  return readme.substr(at + 1, readme.find('`', at + 1) - at - 1);
}

TEST(Newcomer, InstalledProgramAndTheCrashmailCronJobPostTheExampleIntoTheEcho) {
  if (!testing::HaveCrashmail() || !fs::exists("/usr/bin/crashmail") || !fs::exists("/usr/bin/flock")) {
    GTEST_SKIP() << "the cron job needs /usr/bin/crashmail and /usr/bin/flock";
  }
  testing::TempDir root;
  const std::string prefix = root / "prefix";
  const std::string build = fs::path(testing::BinaryPath()).parent_path().string();
  const auto installed = Tool("cmake", {"--install", build, "--prefix", prefix});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  const std::string program = prefix + "/bin/fileroll";
  const std::string docs = prefix + "/share/doc/fileroll/";
  EXPECT_EQ(Tool(program, {"--help"}).exitCode, 0);

  // The README: a ready copy of the example, and what a node needs of it.
  const std::string example = root / "example-node", spool = root / "var/spool/ftn/";
  ASSERT_EQ(Tool("/bin/sh", {docs + "examples/make-node.sh", example}).exitCode, 0);
  for (const char* folder : {"node", "tic", "files"}) fs::create_directories(spool + folder);
  for (const auto& entry : fs::directory_iterator(example)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (name == "fileroll.cfg" || ext == ".tpl" || ext == ".fch") fs::copy_file(entry.path(), spool + "node/" + name);
  }
  fs::copy(example + "/inbound", spool + "tic");
  fs::copy(example + "/files", spool + "files");
  testing::Tosser tosser(kAddress, "NEWFILES");
  std::string settings = ReadFile(spool + "node/fileroll.cfg");
  settings += "PKTDIR " + tosser.Inbound() + "\r\nECHO NEWFILES\r\nADDRESS " + kAddress + "\r\nORIGIN Test node\r\n";
  testing::WriteFile(spool + "node/fileroll.cfg", settings);
  const auto checked = Tool(program, {"--check", "-q", "-c", spool + "node/fileroll.cfg"});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.out + checked.err, "");

  // Run by its full path in the node folder, the installed program finds no
  // node in its own folder and says what to do.
  const auto trapped = Tool(program, {spool + "tic", spool + "files", "newfiles.txt"}, spool + "node");
  EXPECT_EQ(trapped.exitCode, 1);
  EXPECT_NE(trapped.err.find("FILEROLL_DIR=FOLDER or its settings with -c"), std::string::npos) << trapped.err;
  EXPECT_EQ(testing::FolderNames(prefix + "/bin"), std::vector<std::string>{"fileroll"});
  EXPECT_FALSE(FileExists(spool + "node/fileroll.dup"));

  // The cron job as shipped, with the test's paths.
  const std::string cron = ReadFile(docs + "examples/fileroll-crashmail.cron");
  std::string job = CronJob(cron);
  const std::string readmeLine = ReadmeCrashmailLine(ReadFile(docs + "README.md"));
  EXPECT_NE(readmeLine.find(" SETTINGS "), std::string::npos) << readmeLine;
  EXPECT_NE(job.find(readmeLine), std::string::npos) << "the README's crashmail line is the cron job's: " << readmeLine;
  ReplaceAll(job, "/usr/bin/fileroll", program);
  ReplaceAll(job, kPrefs, tosser.Settings());
  ReplaceAll(job, "/var/spool/ftn/localinbound", tosser.Inbound());
  ReplaceAll(job, "/var/spool/ftn/", spool);
  fs::create_directories(root / "home");
  const auto ran = Tool("/usr/bin/env", {"-i", "SHELL=/bin/sh", "PATH=/usr/bin:/bin", "HOME=" + root / "home",
                                         "/bin/sh", "-c", job},
                        root / "home");
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "");

  const auto echo = tosser.Area("echo");
  ASSERT_FALSE(echo.empty()) << tosser.Log();
  EXPECT_TRUE(tosser.Area("bad").empty());
  const auto text = testing::JoinedReport(echo, kAddress);
  std::string joined;
  for (const std::string& line : text) joined += line + "\n";
  for (const char* file : {"NODEDIFF.A24", "NODELIST.Z24", "DOSEDT40.ZIP"}) {
    EXPECT_NE(joined.find(file), std::string::npos) << file;
  }
  EXPECT_TRUE(FileExists(spool + "node/newfiles.txt"));
  EXPECT_TRUE(tosser.InboundEmpty());
  EXPECT_EQ(testing::FolderNames(root / "home"), std::vector<std::string>{});
}

}  // namespace
}  // namespace fileroll
