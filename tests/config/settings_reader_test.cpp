/*
 * Feeds configuration lines to a SettingsReader and checks both the Settings it fills and the
 * problems that Finish() hands back at the end. A GROUP line opens a group that takes the lines up
 * to ENDGROUP, the next GROUP or the end of the input; lines outside a group go to the node-wide
 * settings. FirstFailure turns the list of problems into one status, whose message the failure
 * tests compare word for word. The last test takes settings read this way and derives from them
 * the settings of a single group's report.
 */
#include "config/settings_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "config/group_checks.h"
#include "config/group_report.h"
#include "test_support.h"

namespace fileroll {
namespace {

struct Read {
  Settings settings;
  std::vector<SettingsProblem> problems;
};

// The reader writes into `read.settings` while the lines go in, but the problems come only from
// Finish(), so it has to be called after the last line and before `read` is returned.
Read ReadLines(std::initializer_list<std::string_view> lines) {
  Read read;
  SettingsReader reader(read.settings);
  for (const std::string_view line : lines) reader.Read(line);
  read.problems = reader.Finish();
  return read;
}

// The line a run fails with, or "".
std::string Failure(std::initializer_list<std::string_view> lines) {
  // The path is only the prefix of the message here; the lines come from the argument, not from a
  // file.
  return FirstFailure("/n/fileroll.cfg", ReadLines(lines).problems).message();
}

TEST(SettingsReader, GroupsTakeTheirOwnLinesAndTheRestStaysNodeWide) {
  const Read read = ReadLines({
      "PKTDIR   /var/spool/ftn/inbound",
      "ADDRESS  2:5020/1",
      "ECHO     LOCAL.FILES",
      "AREAS    * !R50.* ",
      "AREAS !nodelist",
      "",
      "GROUP R50 the rest is free text",
      "  AREAS     r50.* !R50.ADULT",
      "  REPORT    /var/spool/fileroll/r 50.txt  ",
      "  ECHO      R50.FILES",
      "  SUBJECT   New files in R50",
      "  subject   ignored: the first line wins",
      "  VIEW      2",
      "  HEADERTPL r50-header.tpl",
      "  ENDTPL    r50-end.tpl",
      "  TICORIGIN yes",
      "  a comment line",
      "  areas R51.*",
      "ENDGROUP",
      "VIEW 3",
      "group Points",
      "  AREAS     NODELIST NODEDIFF",
      "  NETMAIL   2:5020/1.5   Ivan  Petrov ",
      "  FROM",
      "GROUP NOWHERE.ELSE",
      "  AREAS *",
      "  REPORT all.txt",
  });
  EXPECT_EQ(read.problems.size(), 0u);
  const Settings& s = read.settings;
  EXPECT_EQ(s.packet.echo, "LOCAL.FILES");
  // The only SUBJECT lines stand inside R50, so the node-wide subject keeps its default.
  EXPECT_EQ(s.packet.subject, "New files");
  // VIEW 3 follows ENDGROUP and is node-wide again; the VIEW 2 inside R50 must not reach it.
  EXPECT_EQ(s.view, 3);
  EXPECT_FALSE(s.showTicOrigin);
  ASSERT_TRUE(s.areas);
  // Two AREAS lines add up in order instead of one replacing the other, and `!nodelist` equals
  // `!NODELIST` once parsed.
  EXPECT_EQ(s.areas->masks, ParseAreaMasks("* !R50.* !NODELIST"));
  ASSERT_EQ(s.groups.size(), 3u);

  // The group is compared as a whole, so a field not assigned here is expected to hold its
  // default.
  GroupSettings r50;
  r50.name = "R50";
  r50.line = 7;
  // The second AREAS line of the group comes after a comment line and still adds its mask to the
  // first.
  r50.areas.masks = ParseAreaMasks("R50.* !R50.ADULT R51.*");
  // Blanks at the end are cut, but the one inside the file name stays.
  r50.reportFile = "/var/spool/fileroll/r 50.txt";
  r50.echo = "R50.FILES";
  r50.subject = "New files in R50";
  r50.view = 2;
  r50.headerTemplate = "r50-header.tpl";
  r50.endTemplate = "r50-end.tpl";
  r50.showTicOrigin = true;
  EXPECT_EQ(s.groups[0], r50);

  GroupSettings points;
  points.name = "Points";
  points.line = 21;
  points.areas.masks = ParseAreaMasks("NODELIST NODEDIFF");
  points.netmail = "2:5020/1.5";
  // The first word after NETMAIL is the address and the rest is the name, with its double blank
  // kept and the trailing one cut.
  points.netmailTo = "Ivan  Petrov";
  points.from = "";
  EXPECT_EQ(s.groups[1], points);
  EXPECT_EQ(s.groups[2].name, "NOWHERE.ELSE");  // the end of the file ends the last group
  EXPECT_EQ(s.groups[2].reportFile, "all.txt");
}

// Lines without a group key read as they always did.
TEST(SettingsReader, WithoutGroupsTheSettingsAreAsEachLineGivesThem) {
  const std::initializer_list<std::string_view> lines = {
      "VIEW 2", "ECHO NEWFILES", "PKTDIR /p", "FROM  Me ", "REPORT x.txt", "NETMAIL 2:5020/1", "SORT EXT", "CSIZE 3",
      "ECHO OTHER", "HEADERTPL h.tpl", "free text",
  };
  // The expected value is built by giving each line to both line functions, so the test holds the
  // reader to their rules, such as which of two ECHO lines counts, without restating them.
  Settings expected;
  for (const std::string_view line : lines) {
    ApplySettingLine(expected, line);
    ApplyPacketSettingLine(expected.packet, line);
  }
  const Read read = ReadLines(lines);
  EXPECT_TRUE(read.settings == expected);
  EXPECT_EQ(read.problems.size(), 0u);
}

TEST(SettingsReader, BadDefinitionsFailOnTheFirstProblemInFileOrder) {
  const std::string_view post[] = {"PKTDIR /p", "ADDRESS 2:5020/1"};
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after PKTDIR and ADDRESS, unless `bare`
    // Empty when the lines must give no problem.
    std::string failure;
    bool bare = false;
  } cases[] = {
      {"a good group", {"GROUP A", "AREAS *", "NETMAIL 2:5020/1.5"}, ""},
      {"no AREAS line", {"GROUP R50", "REPORT r.txt"}, "/n/fileroll.cfg: group R50: AREAS names no area"},
      {"an empty AREAS line", {"GROUP R50", "AREAS  ", "REPORT r.txt"}, "/n/fileroll.cfg: group R50: AREAS names no area"},
      {"only exclusions", {"GROUP R50", "AREAS !R50.* !", "REPORT r.txt"},
       "/n/fileroll.cfg: group R50: AREAS names no area"},
      {"an include an exclusion takes", {"GROUP R50", "AREAS R50.ADULT", "AREAS !R50.*", "REPORT r.txt"},
       "/n/fileroll.cfg: group R50: AREAS R50.ADULT takes no area (!R50.* leaves none)"},
      {"a dead include beside a live one", {"GROUP R50", "AREAS R50.ADULT R51.* !R50.*", "REPORT r.txt"}, ""},
      {"every include dead", {"GROUP R50", "AREAS r50.adult R50.A?ULT !R50.*", "REPORT r.txt"},
       "/n/fileroll.cfg: group R50: AREAS R50.ADULT takes no area (!R50.* leaves none)"},
      {"a mask longer than any tag", {"GROUP L", "AREAS " + std::string(81, 'x'), "REPORT r.txt"},
       "/n/fileroll.cfg: group L: AREAS " + std::string(81, 'X') +
           " takes no area (an area tag has at most 80 characters)"},
      {"two groups of one report",
       {"GROUP A", "AREAS *", "REPORT r50.txt", "GROUP B", "AREAS *", "REPORT ./r50.txt"},
       "/n/fileroll.cfg: group B: REPORT ./r50.txt is also the report of group A"},
      {"a group that goes nowhere", {"GROUP A", "AREAS *"}, "/n/fileroll.cfg: group A: has no REPORT, ECHO or NETMAIL"},
      {"NETMAIL with no address", {"GROUP P", "AREAS *", "NETMAIL   "}, "/n/fileroll.cfg: group P: NETMAIL names no address"},
      {"NETMAIL that is no address", {"GROUP P", "AREAS *", "NETMAIL 2:5020 Ivan"},
       "/n/fileroll.cfg: group P: NETMAIL 2:5020 is not an address"},
      {"ECHO without PKTDIR", {"GROUP E", "AREAS *", "ECHO R50.FILES"}, "/n/fileroll.cfg: group E: ECHO needs PKTDIR", true},
      {"ECHO without ADDRESS", {"PKTDIR /p", "GROUP E", "AREAS *", "ECHO R50.FILES"},
       "/n/fileroll.cfg: group E: ECHO needs ADDRESS", true},
      {"NETMAIL without PKTDIR", {"GROUP P", "AREAS *", "NETMAIL 2:5020/1.5"},
       "/n/fileroll.cfg: group P: NETMAIL needs PKTDIR", true},
      {"an ECHO of two words", {"GROUP E", "AREAS *", "ECHO R50 FILES"},
       "/n/fileroll.cfg: group E: ECHO \"R50 FILES\" is not one word"},
      {"an ECHO too long", {"GROUP E", "AREAS *", "ECHO " + std::string(80, 'E')},
       "/n/fileroll.cfg: group E: ECHO is longer than 79 bytes"},
      {"an empty REPORT", {"GROUP A", "AREAS *", "REPORT", "REPORT a.txt"}, "/n/fileroll.cfg: group A: REPORT names no file"},
      {"two groups of one name", {"GROUP R50", "AREAS *", "REPORT a", "GROUP r50", "AREAS *", "REPORT b"},
       "/n/fileroll.cfg: group r50: a second group of this name (the first is on line 3)"},
      {"a GROUP line without a name", {"GROUP  ", "AREAS *", "REPORT a"}, "/n/fileroll.cfg:3: GROUP without a name"},
      {"a node-wide key in a group", {"GROUP A", "AREAS *", "REPORT a", "  msgsize 9000"},
       "/n/fileroll.cfg: group A: MSGSIZE is node-wide, not a key of a group"},
      {"ENDGROUP outside a group", {"GROUP A", "AREAS *", "REPORT a", "ENDGROUP", "ENDGROUP"},
       "/n/fileroll.cfg:7: ENDGROUP outside a group"},
      {"node-wide AREAS of exclusions only", {"AREAS !NODELIST"}, "/n/fileroll.cfg:3: AREAS names no area"},
      {"the earlier group's problem first", {"GROUP A", "AREAS *", "GROUP B", "REPORT b"},
       "/n/fileroll.cfg: group A: has no REPORT, ECHO or NETMAIL"},
      {"the earlier line first", {"GROUP A", "AREAS *", "REPORT a", "PKTPASSWORD x", "GROUP A", "AREAS *", "REPORT b"},
       "/n/fileroll.cfg: group A: PKTPASSWORD is node-wide, not a key of a group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings and reader are new for each case, so no group or problem carries over. ReadLines
    // can't be used, as a vector doesn't convert to its initializer_list.
    Read read;
    SettingsReader reader(read.settings);
    if (!c.bare) {
      for (const std::string_view line : post) reader.Read(line);
    }
    for (const std::string& line : c.lines) reader.Read(line);
    EXPECT_EQ(FirstFailure("/n/fileroll.cfg", reader.Finish()).message(), c.failure);
  }
}

TEST(SettingsReader, LoadSettingsFailsBeforeAnythingIsUsedNamingTheFile) {
  testing::TempDir dir;
  // The CR of each line end must not stay on the group's name, or the message below would not
  // match.
  testing::WriteFile(dir / "fileroll.cfg", "VIEW 2\r\nGROUP R50\r\n  REPORT r50.txt\r\nENDGROUP\r\n");
  Settings s;
  std::ostringstream console;
  // The rest of the message is simply joined to the path by `dir /`, giving the full path the
  // failure has to name.
  EXPECT_EQ(LoadSettings(SystemEnv(), s, dir / "fileroll.cfg", console).message(),
            dir / "fileroll.cfg: group R50: AREAS names no area");
  // A group that only writes a report needs neither PKTDIR nor ADDRESS.
  EXPECT_EQ(Failure({"GROUP A", "AREAS *", "REPORT a"}), "");
}

TEST(GroupReportSettings, TheGroupsOwnValuesOverTheNodeWideOnes) {
  const Read read = ReadLines({"VIEW 3", "PKTDIR /p", "ADDRESS 2:5020/1", "ECHO LOCAL.FILES", "FROM Robot",
                               "ORIGIN Node", "TICORIGIN YES", "AREAS *", "GROUP A", "AREAS R50.*", "ECHO R50.FILES",
                               "SUBJECT R50", "VIEW 0", "HEADERTPL h.tpl", "GROUP B", "AREAS *", "NETMAIL 2:5020/1.5",
                               "FROM Other"});
  ASSERT_EQ(read.problems.size(), 0u);
  const Settings& node = read.settings;
  const Settings a = GroupReportSettings(node, node.groups[0]);
  // VIEW 0 in the group is a given value, not a missing one, so it beats the node-wide 3.
  EXPECT_EQ(a.view, 0);
  EXPECT_EQ(a.headerTemplate, "h.tpl");
  EXPECT_EQ(a.endTemplate, "");
  EXPECT_FALSE(a.showTicOrigin);  // the node-wide TICORIGIN is the node-wide report's
  // The result describes one report, so it carries neither the list of groups nor the node-wide
  // masks.
  EXPECT_TRUE(a.groups.empty() && !a.areas);
  EXPECT_EQ(a.packet.echo, "R50.FILES");
  EXPECT_EQ(a.packet.subject, "R50");
  // Group A has no FROM, so the node-wide one stands in; group B below gives its own.
  EXPECT_EQ(a.packet.from, "Robot");
  EXPECT_EQ(a.packet.origin, "Node");
  EXPECT_EQ(a.packet.address, "2:5020/1");
  const Settings b = GroupReportSettings(node, node.groups[1]);
  // B has no VIEW line and falls back to the node-wide 3.
  EXPECT_EQ(b.view, 3);
  EXPECT_EQ(b.packet.echo, "");  // never the node-wide echo
  // The key must count as not given, beyond its text being empty.
  EXPECT_FALSE(b.packet.WasGiven(PacketKey::kEcho));
  EXPECT_EQ(b.packet.from, "Other");
  EXPECT_TRUE(NodeWidePosts(node) && GroupsPost(node));
  // PKTDIR and ADDRESS alone don't make the node-wide report post; the settings above also have an
  // ECHO.
  EXPECT_FALSE(NodeWidePosts(ReadLines({"PKTDIR /p", "ADDRESS 2:5020/1"}).settings));
}

}  // namespace
}  // namespace fileroll
