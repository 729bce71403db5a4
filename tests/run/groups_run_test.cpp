// Announce groups in a run: one scan, each report taking the areas its
// masks take; an area no report takes recorded and announced nowhere; a
// group's report that takes nothing removed as OutPutName is; a bad group
// failing the run, told of the group, before any file is made.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fake_env.h"
#include "packet_node.h"
#include "sweep_support.h"
#include "run/run.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FakeEnv;
using testing::kNodeReport;
using testing::kNodeSeen;
using testing::Lines;

// Drives whole runs over a fake node and checks which new TICs reach which report. Each test
// plants settings through MakeGroupNode, runs the program once or twice on the same FakeEnv, then
// reads back the reports, the log and the seen-list it left. The node-wide report and the groups'
// reports are checked against each other, since one TIC may land in several of them or in none.
// The table of bad groups at the end feeds one parameterized test that expects a failed run with
// nothing written.
constexpr char kNodesReport[] = "/node/out/nodes.txt";
constexpr char kAllReport[] = "/node/out/all.txt";
constexpr char kNoneReport[] = "/node/out/none.txt";

// The packet node's TICs (NEW0000 and NEW0002 in NODELIST, NEW0001 in
// UTILS, OLD seen, SECRET hidden, LATE waiting) with `settings` and no post.
void MakeGroupNode(FakeEnv& env, const std::string& settings) {
  MakePacketNode(env, {.seen = Lines({"OLD"}), .newTics = 3});
  // Written after the node is made, so these settings are the ones the run reads.
  env.WriteFile("/node/fileroll.cfg", settings);
  // An old report is planted so that finding the file gone proves a removal, not merely that
  // nothing was written.
  env.WriteFile(kNoneReport, "last week's report");
}

std::string Read(const FakeEnv& env, const char* path) { return env.ReadFile(path).value_or("<none>"); }

TEST(GroupsRun, EachReportTakesTheAreasItsMasksTakeFromOneScan) {
  FakeEnv env;
  // The node-wide masks leave only UTILS, so NEW0001; nodel?st, in lower case and with a wildcard,
  // takes NODELIST, so NEW0000 and NEW0002; * takes all three; FILEBONE.* matches no area here.
  MakeGroupNode(env, Lines({"AREAS * !NODELIST", "GROUP NODES", "AREAS nodel?st", std::string("REPORT ") + kNodesReport,
                            "GROUP ALL", "AREAS *", std::string("REPORT ") + kAllReport, "VIEW 0", "ENDGROUP",
                            "GROUP NONE", "AREAS FILEBONE.*", std::string("REPORT ") + kNoneReport}));
  const testing::NodeRun run = testing::RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string node = Read(env, kNodeReport), nodes = Read(env, kNodesReport), all = Read(env, kAllReport);
  EXPECT_NE(node.find("NEW0001.ZIP"), std::string::npos);
  EXPECT_EQ(node.find("NEW0000.ZIP"), std::string::npos);
  EXPECT_NE(nodes.find("NEW0000.ZIP"), std::string::npos);
  EXPECT_NE(nodes.find("NEW0002.ZIP"), std::string::npos);
  EXPECT_EQ(nodes.find("NEW0001.ZIP"), std::string::npos);
  for (const char* file : {"NEW0000.ZIP", "NEW0001.ZIP", "NEW0002.ZIP"}) EXPECT_NE(all.find(file), std::string::npos);
  // SECRET stays out even of the group whose mask is *, yet it is recorded as seen below.
  for (const std::string* report : {&node, &nodes, &all}) EXPECT_EQ(report->find("SECRET"), std::string::npos);
  EXPECT_FALSE(env.Exists(kNoneReport)) << "a report that takes nothing is left to be posted again";
  // NEW0001 went to two reports but is recorded once; LATE is still waiting for its file, so it is
  // not recorded.
  EXPECT_EQ(Read(env, kNodeSeen), Lines({"OLD", "NEW0000", "NEW0001", "NEW0002", "SECRET"}));
}

TEST(GroupsRun, WithoutGroupsTheNodeWideAreasLeaveTheRestRecordedAndAnnouncedNowhere) {
  FakeEnv env;
  MakeGroupNode(env, Lines({"AREAS UTILS"}));
  const testing::NodeRun run = testing::RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string node = Read(env, kNodeReport);
  EXPECT_NE(node.find("NEW0001.ZIP"), std::string::npos);
  EXPECT_EQ(node.find("NEW0000.ZIP"), std::string::npos);
  // A later run finds the NODELIST TICs seen and has nothing new.
  EXPECT_EQ(Read(env, kNodeSeen), Lines({"OLD", "NEW0000", "NEW0001", "NEW0002", "SECRET"}));
  ASSERT_EQ(testing::RunNode(env).exitCode, 0);
  // The second run takes nothing, so the first run's report must be gone.
  EXPECT_FALSE(env.Exists(kNodeReport));
}

TEST(GroupsRun, TheLogTellsEachGroupAndTheTicsAnnouncedNowhere) {
  FakeEnv env;
  // Both masks take UTILS, so NEW0001 counts once in each report; NEW0000 and NEW0002 are in
  // NODELIST, which nobody takes, giving "announced nowhere 2". LATE is the one held back and
  // SECRET the one hidden.
  MakeGroupNode(env, Lines({"LOGFILE /node/run.log", "AREAS UTILS", "GROUP ALL", "AREAS utils",
                            std::string("REPORT ") + kAllReport, "GROUP NONE", "AREAS FILEBONE.*",
                            std::string("REPORT ") + kNoneReport}));
  ASSERT_EQ(testing::RunNode(env).exitCode, 0);
  const std::string log = Read(env, "/node/run.log");
  for (const char* line :
       {" FROLL reported 1 file in 1 area to /node/out/report.txt, held back 1 waiting for their file, hidden 1, "
        "announced nowhere 2\n",
        " FROLL group ALL: reported 1 file in 1 area to /node/out/all.txt\n", " FROLL group NONE: nothing new\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }
}

TEST(GroupsRun, AGroupWhoseAreasHaveNothingNewLosesItsOldReportWhileOthersReport) {
  FakeEnv env;
  MakeGroupNode(env, Lines({"AREAS NODELIST", "GROUP NONE", "AREAS UTILS", std::string("REPORT ") + kNoneReport}));
  // NEW0001 is the only new TIC in UTILS. Without it the group's mask names an area with nothing
  // new, unlike FILEBONE.*, which matches no area at all.
  ASSERT_TRUE(env.RemoveFile("/node/inbound/NEW0001.TIC").ok());
  const testing::NodeRun run = testing::RunNode(env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(env.Exists(kNodeReport));
  EXPECT_FALSE(env.Exists(kNoneReport));
}

// A dry run shows every report on standard output, the node-wide one
// first, and writes nothing.
TEST(GroupsRun, ADryRunShowsEveryReportInTurnAndWritesNothing) {
  FakeEnv env;
  MakeGroupNode(env, Lines({"AREAS UTILS", "GROUP NODES", "AREAS NODELIST", std::string("REPORT ") + kNodesReport}));
  static const char* const argv[] = {"/node/fileroll", "-n", "/node/inbound", "/node/files", kNodeReport};
  std::ostringstream console, errors;
  // Called directly for the -n switch and to capture standard output; 5 is the number of entries
  // in argv.
  ASSERT_EQ(fileroll::Run(5, argv, env, console, errors), 0) << errors.str();
  const std::string shown = console.str();
  const std::size_t utils = shown.find("NEW0001.ZIP"), nodelist = shown.find("NEW0000.ZIP");
  ASSERT_NE(utils, std::string::npos);
  ASSERT_NE(nodelist, std::string::npos);
  // NEW0001 comes from the node-wide report and NEW0000 from the group's, so their positions give
  // the order of the reports.
  EXPECT_LT(utils, nodelist);
  EXPECT_FALSE(env.Exists(kNodesReport));
  EXPECT_EQ(Read(env, kNodeSeen), Lines({"OLD"}));
}

struct BadGroup {
  const char* name;
  std::string settings;
  std::string message;  // the line on standard error, after "fileroll: fileroll.cfg: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadGroup's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BadGroup& bad, std::ostream* out) { *out << bad.name; }

// Paths are compared by the file they reach, while the message quotes them as typed:
// out/.//report.txt reaches /node/out/report.txt. When two groups clash, the later one is blamed.
const BadGroup kBadGroups[] = {
    {"a report that is the node-wide one",
     Lines({"GROUP R50", "AREAS R50.*", std::string("REPORT ") + kNodeReport}),
     std::string("group R50: REPORT ") + kNodeReport + " is also the node-wide report"},
    {"a report that is the node-wide one by another name",
     Lines({"GROUP R50", "AREAS R50.*", "REPORT out/.//report.txt"}),
     "group R50: REPORT out/.//report.txt is also the node-wide report"},
    {"a report that is another group's, by another name",
     Lines({"GROUP A", "AREAS A*", std::string("REPORT ") + kNodesReport, "GROUP B", "AREAS B*",
            "REPORT out/../out/nodes.txt"}),
     "group B: REPORT out/../out/nodes.txt is also the report of group A"},
    {"a template that is not there",
     Lines({"GROUP R50", "AREAS R50.*", std::string("REPORT ") + kNodesReport, "HEADERTPL r50.tpl"}),
     "group R50: HEADERTPL r50.tpl is not there"},
};

class GroupsRunBad : public ::testing::TestWithParam<BadGroup> {};

TEST_P(GroupsRunBad, FailsBeforeAnyFileIsMadeWithOneLineNamingTheGroup) {
  FakeEnv env;
  MakeGroupNode(env, GetParam().settings);
  const testing::NodeRun run = testing::RunNode(env);
  EXPECT_EQ(run.exitCode, 1);
  // Comparing the whole text also proves that there is just one line.
  EXPECT_EQ(run.errors, "fileroll: fileroll.cfg: " + GetParam().message + "\n");
  // The last two cases name this file in a REPORT line, so there its absence shows the run stopped
  // before writing it.
  EXPECT_FALSE(env.Exists(kNodesReport));
  EXPECT_EQ(Read(env, kNodeSeen), Lines({"OLD"}));
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupsRunBad, ::testing::ValuesIn(kBadGroups),
                         [](const ::testing::TestParamInfo<BadGroup>& info) {
                           // GoogleTest wants unique test names without blanks or punctuation, so
                           // the readable case names are converted first.
                           return testing::TestName(info.param.name);
                         });

}  // namespace
}  // namespace fileroll
