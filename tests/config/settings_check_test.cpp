/*
 * Passes settings texts to CheckSettings and compares the whole list of warnings, order included.
 * A warning starts with the name given, here "f", and with a line number when it belongs to one
 * line. Those about single lines come as the text is read; those about how settings work together
 * follow, so the numbers need not rise. "a run fails" marks settings that stop a run, while the
 * other warnings tell what is ignored, replaced or cut. The last test turns settings back into
 * text with SettingsText and reads them again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "run/settings_check.h"

namespace fileroll {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An unknown first word is reported when it is in capitals, as VEIW and LOGLEVEL are; "Port 2" and
// "free text here" pass as plain text. A key is suggested when one is close: VEW gets VIEW,
// LOGLEVEL gets none.
TEST(SettingsCheck, WarnsOfEachLineThatDoesNotDoWhatItSays) {
  struct Case {
    const char* name;
    // Repeated keys are settled in different ways. After USEDUPES NO a later YES changes nothing,
    // a later CHARSET replaces the earlier one, and of two ECHO lines the first counts.
    std::string lines;
    // What stops a run is judged on the final settings: CHARSET KOI8 alone gives a failure, but
    // followed by utf-8 it leaves just the warning on its own line. Warnings about keys that need
    // another have no line number, as they concern a pair. Texts are cut by bytes: a FROM of 36 is
    // shown as 35 and a SUBJECT of 72 as 71.
    std::vector<std::string> warnings;
  } cases[] = {
      {"the example's kind of file", "; a comment\nVIEW 2\nSORT ext\nHOLDFILES NO\nSHNOTFOUND YES\nfree text here\n", {}},
      {"a misspelt key", "VEIW 2\nview 3\nHOLDFILE NO\n",
       {"f:1: VEIW is no key (VIEW?): the line is ignored", "f:3: HOLDFILE is no key (HOLDFILES?): the line is ignored"}},
      {"a word in capitals", "LOGLEVEL 3\nPort 2\nVEW 1\n",
       {"f:1: LOGLEVEL is no key: the line is ignored", "f:3: VEW is no key (VIEW?): the line is ignored"}},
      {"values out of range", "VIEW 9\nHEADER 3\nCSIZE x\nSORT SIZE\nCUTDESC Y\n",
       {"f:1: VIEW 9 is taken as VIEW 1", "f:2: HEADER 3 is taken as HEADER 2", "f:3: CSIZE x is taken as CSIZE 0",
        "f:4: SORT SIZE is taken as SORT NAME", "f:5: CUTDESC Y is taken as CUTDESC NO"}},
      {"a key without a value", "VIEW \n", {"f:1: VIEW without a value is taken as VIEW 0"}},
      {"a switch turned back", "USEDUPES NO\nUSEDUPES YES\n", {"f:2: USEDUPES YES is taken as USEDUPES NO"}},
      {"a set no run writes", "CHARSET KOI8\n",
       {"f:1: CHARSET KOI8 is taken as CHARSET CP866",
        "f: a run fails: CHARSET \"KOI8\" is not CP866, UTF-8, KOI8-R or CP1251"}},
      {"a set replaced by a later line", "CHARSET KOI8\nCHARSET utf-8\n",
       {"f:1: CHARSET KOI8 is taken as CHARSET CP866"}},
      {"values cut", "PKTDIR /p\nECHO E\nADDRESS 2:5020/1\nFROM " + std::string(36, 'f') + "\nSUBJECT " +
                         std::string(72, 's') + "\n",
       {"f:4: FROM is longer than 35 bytes: cut to \"" + std::string(35, 'f') + "\"",
        "f:5: SUBJECT is longer than 71 bytes: cut to \"" + std::string(71, 's') + "\""}},
      {"a packet key again", "PKTDIR /p\nECHO E\nADDRESS 2:5020/1\nECHO F\nTO\n",
       {"f:4: ECHO again: only its first line counts", "f:5: TO without a value"}},
      {"keys that need another", "ECHO NEWFILES\nSHNOTFOUND YES\nCUTDESC YES\nCSIZE 2\nSHOWADESC NO\nTICAREADESC YES\n",
       {"f: ECHO has no effect without PKTDIR", "f: SHNOTFOUND YES has no effect while HOLDFILES is YES",
        "f: CSIZE has no effect with CUTDESC YES", "f: TICAREADESC YES has no effect with SHOWADESC NO"}},
      {"a post that cannot be made", "PKTDIR /p\nECHO E\n", {"f: a run fails: ADDRESS is required with PKTDIR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSettings("f", LinesOf(c.lines)).warnings, c.warnings);
  }
}

// A new GROUP line or the end of the text closes a group just as ENDGROUP does, so most cases
// leave ENDGROUP out.
TEST(SettingsCheck, KnowsTheKeysOfGroupsAndWarnsOfEveryBadDefinition) {
  const std::string post = "PKTDIR /p\nADDRESS 2:5020/1\n";
  struct Case {
    const char* name;
    // Inside a group AREAS may be repeated, while a second REPORT is ignored. Blanks may stand
    // before a key, but a tab makes the line ignored, which leaves that group without a REPORT and
    // so with nothing to make.
    std::string lines;
    // Group names are compared without regard to case, so "a" repeats "A". The same pair R50.ADULT
    // !R50.* stops a run in group A, where no area is left, but is a plain warning in group a,
    // where X still takes one. A node-wide FROM that is too long is reported once, on its own
    // line, and not again for the groups that fall back to it. The long TO of a netmail group is
    // reported as having no effect, not as cut.
    std::vector<std::string> warnings;
  } cases[] = {
      {"groups as meant, with the node-wide report not posted",
       post + "AREAS * !R50.*\nTICORIGIN YES\nGROUP R50\n  AREAS R50.*\n  ECHO R50.FILES\n  VIEW 2\n  TICORIGIN YES\n"
              "  FROM Robot\nENDGROUP\nGROUP P\n  AREAS NODELIST\n  NETMAIL 2:5020/1.5 Ivan\n",
       {}},
      {"a key of groups outside any", "REPORT r.txt\nNETMAIL 2:5020/1\n",
       {"f:1: REPORT is a key of a group: the line is ignored", "f:2: NETMAIL is a key of a group: the line is ignored"}},
      {"values in a group", "GROUP A\nAREAS\nAREAS *\nREPORT a\nREPORT b\nVIEW 9\nTICORIGIN Y\nSUBJECT\nAREAS\n",
       {"f:2: AREAS without a value", "f:5: REPORT again: only its first line counts", "f:6: VIEW 9 is taken as VIEW 1",
        "f:7: TICORIGIN Y is taken as TICORIGIN NO", "f:8: SUBJECT without a value", "f:9: AREAS without a value",
        "f:8: group A: SUBJECT has no effect without ECHO or NETMAIL"}},
      {"misspelt and tabbed keys in a group", "GROUP A\nAREAS *\nREPROT a\n\tREPORT a\nReprot is free text\n",
       {"f:3: REPROT is no key (REPORT?): the line is ignored",
        "f:4: REPORT after a tab: the line is ignored (only blanks may stand before a key)",
        "f:1: a run fails: group A: has no REPORT, ECHO or NETMAIL"}},
      {"every bad definition, in file order",
       "ENDGROUP\nGROUP\nGROUP A\nAREAS R50.ADULT !R50.*\nREPORT a\nGROUP a\nAREAS X R50.ADULT !R50.*\nREPORT a\n"
       "ECHO E\nNETMAIL\nLOGFILE x\n",
       {"f:1: a run fails: ENDGROUP outside a group", "f:2: a run fails: GROUP without a name",
        "f:3: a run fails: group A: AREAS R50.ADULT takes no area (!R50.* leaves none)",
        "f:10: a run fails: group a: NETMAIL names no address",
        "f:11: a run fails: group a: LOGFILE is node-wide, not a key of a group",
        "f:6: a run fails: group a: a second group of this name (the first is on line 3)",
        "f:6: group a: AREAS R50.ADULT takes no area (!R50.* leaves none)",
        "f:6: a run fails: group a: REPORT a is also the report of group A",
        "f:6: a run fails: group a: ECHO needs PKTDIR"}},
      {"a group's texts cut, not the node-wide ones it falls back to",
       post + "FROM " + std::string(36, 'f') + "\nGROUP A\nAREAS *\nECHO E\nSUBJECT " + std::string(72, 's') +
           "\nGROUP B\nAREAS *\nNETMAIL 2:5020/1.5\nTO " + std::string(36, 't') + "\n",
       {"f:3: FROM is longer than 35 bytes: cut to \"" + std::string(35, 'f') + "\"",
        "f:7: SUBJECT is longer than 71 bytes: cut to \"" + std::string(71, 's') + "\"",
        "f:11: group B: TO has no effect without ECHO"}},
      {"texts of a group that posts nothing", "GROUP A\nAREAS *\nREPORT a\nFROM Me\nORIGIN O\n",
       {"f:4: group A: FROM has no effect without ECHO or NETMAIL", "f:5: group A: ORIGIN has no effect without ECHO"}},
      {"PKTDIR without ECHO and no group that posts", post + "GROUP A\nAREAS *\nREPORT a\n",
       {"f: a run fails: ECHO is required with PKTDIR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSettings("f", LinesOf(c.lines)).warnings, c.warnings);
  }
}

// The settings shown are lines of fileroll.cfg that give the same settings
// again, without a warning.
TEST(SettingsCheck, TheSettingsShownGiveTheSameSettings) {
  // The three texts cover plain settings, a node-wide post, and groups. The last has two AREAS
  // lines in one group, a report name with a blank in it, and a group closed by the end of the
  // text.
  for (const std::string& lines :
       {std::string("VIEW 3\nSORT EXT\nHOLDFILES NO\nCHARSET utf-8\nLOGFILE /var/log/Fileroll.log\nCSIZE 4\n"),
        std::string("PKTDIR /p\nECHO NEWFILES\nADDRESS 2:5020/1234\nFROM Sysop\nSUBJECT New files @@@@@@DATE\n"),
        std::string("PKTDIR /p\nADDRESS 2:5020/1\nAREAS * !r50.*\nTICORIGIN YES\nGROUP R50\n AREAS R50.*\n AREAS !R50.X\n"
                    " REPORT /var/r 50.txt\n ECHO R50.FILES\n FROM Robot\n TO All of R50\n SUBJECT New\n ORIGIN O\n"
                    " VIEW 0\n HEADERTPL h.tpl\n ENDTPL e.tpl\n TICORIGIN YES\nENDGROUP\nGROUP Points\nAREAS NODELIST\n"
                    "NETMAIL 2:5020/1.5 Ivan Petrov\n")}) {
    SCOPED_TRACE(lines);
    const SettingsCheck first = CheckSettings("f", LinesOf(lines));
    // A warning would mean that a line was ignored or changed, and the comparison below would then
    // no longer cover it. The assertion ends the whole test, so the texts after a failing one are
    // not tried.
    ASSERT_EQ(first.warnings, std::vector<std::string>{});
    const std::string shown = SettingsText(first.settings);
    SettingsCheck again = CheckSettings("f", LinesOf(shown));
    EXPECT_EQ(again.warnings, std::vector<std::string>{});
    // Only the lines of the groups move.
    ASSERT_EQ(again.settings.groups.size(), first.settings.groups.size());
    // The line of a group is its place in the text, which differs in the text shown, so it is
    // copied over before the settings are compared. The size check above keeps the index within
    // both lists.
    for (std::size_t i = 0; i < first.settings.groups.size(); ++i) {
      again.settings.groups[i].line = first.settings.groups[i].line;
    }
    // Compares the settings as a whole, so a value that SettingsText leaves out shows up here
    // unless it equals its default. The text shown is printed on a failure.
    EXPECT_TRUE(again.settings == first.settings) << shown;
  }
}

}  // namespace
}  // namespace fileroll
