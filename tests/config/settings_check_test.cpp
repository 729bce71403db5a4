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

TEST(SettingsCheck, WarnsOfEachLineThatDoesNotDoWhatItSays) {
  struct Case {
    const char* name;
    std::string lines;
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

// The settings shown are lines of fileroll.cfg that give the same settings
// again, without a warning.
TEST(SettingsCheck, TheSettingsShownGiveTheSameSettings) {
  for (const std::string& lines :
       {std::string("VIEW 3\nSORT EXT\nHOLDFILES NO\nCHARSET utf-8\nLOGFILE /var/log/Fileroll.log\nCSIZE 4\n"),
        std::string("PKTDIR /p\nECHO NEWFILES\nADDRESS 2:5020/1234\nFROM Sysop\nSUBJECT New files @@@@@@DATE\n")}) {
    SCOPED_TRACE(lines);
    const SettingsCheck first = CheckSettings("f", LinesOf(lines));
    ASSERT_EQ(first.warnings, std::vector<std::string>{});
    const std::string shown = SettingsText(first.settings);
    const SettingsCheck again = CheckSettings("f", LinesOf(shown));
    EXPECT_EQ(again.warnings, std::vector<std::string>{});
    EXPECT_TRUE(again.settings == first.settings) << shown;
  }
}

}  // namespace
}  // namespace fileroll
