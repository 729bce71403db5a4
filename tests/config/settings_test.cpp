/*
 * Checks how single configuration lines change Settings, how LoadSettings reads a whole file, and
 * how LoadBorders lays a file's bytes over the default border characters. The line tests mostly go
 * through Apply, which starts from defaults, applies the lines in order and expects the values to
 * pass CheckSettingValues. The file tests write into a temporary directory and look at the status
 * and console output as well as the values.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "config/borders.h"
#include "test_support.h"

namespace fileroll {
namespace {

// A line that leaves a bad value fails the test right here, so tests of bad values call
// ApplySettingLine themselves.
Settings Apply(std::initializer_list<std::string> lines) {
  Settings s;
  for (const std::string& line : lines) ApplySettingLine(s, line);
  EXPECT_TRUE(CheckSettingValues(s).ok());
  return s;
}

// VIEW and HEADER keep the low 8 bits, CSIZE the low 16: VIEW 259 becomes 3, HEADER 257 becomes 1
// and CSIZE 70000 becomes 70000 - 65536 = 4464. A VIEW above 3 after that gives 1, so -1, cut to
// 255, does too; a HEADER other than 1 gives 2. Text that is no number reads as 0. A tab or `=`
// doesn't end the key, so those lines change nothing.
TEST(Settings, NumericKeysKeepLowBitsAndFallBack) {
  struct Case {
    std::string line;
    // All three values are checked for each line, so a key that disturbs another one shows up.
    int view, header, csize;
  } cases[] = {
      {"VIEW 0", 0, 2, 0},     {"VIEW 3", 3, 2, 0},      {"VIEW 4", 1, 2, 0},
      {"VIEW 255", 1, 2, 0},   {"VIEW 256", 0, 2, 0},    {"VIEW 259", 3, 2, 0},
      {"VIEW -1", 1, 2, 0},    {"VIEW $2", 2, 2, 0},     {"VIEW X", 0, 2, 0},
      {"VIEW", 0, 2, 0},       {"view 3", 3, 2, 0},      {"VIEW\t3", 1, 2, 0},
      {"VIEW=3", 1, 2, 0},     {"HEADER 1", 1, 1, 0},    {"HEADER 2", 1, 2, 0},
      {"HEADER 0", 1, 2, 0},   {"HEADER 3", 1, 2, 0},    {"HEADER X", 1, 2, 0},
      {"HEADER 257", 1, 1, 0}, {"CSIZE 5", 1, 2, 5},     {"CSIZE X", 1, 2, 0},
      {"CSIZE -1", 1, 2, 65535}, {"CSIZE 65536", 1, 2, 0}, {"CSIZE 70000", 1, 2, 4464},
  };
  for (const Case& c : cases) {
    const Settings s = Apply({c.line});
    EXPECT_EQ(s.view, c.view) << c.line;
    EXPECT_EQ(s.headerStyle, c.header) << c.line;
    EXPECT_EQ(s.continuationLimit, c.csize) << c.line;
  }
  EXPECT_EQ(Apply({"VIEW 2", "VIEW 0"}).view, 0);
}

// One word moves a switch and the opposite word doesn't move it back: after SORT EXT, SORT NAME
// has no effect. The word must be whole, so Y is not YES.
TEST(Settings, SwitchesOnlyMoveAwayFromTheirDefaults) {
  const Settings defaults;
  EXPECT_FALSE(Apply({"   SORT   ext   anything"}).sortByName);
  EXPECT_FALSE(Apply({"SORT EXT", "SORT NAME"}).sortByName);
  EXPECT_TRUE(Apply({"CUTDESC YES", "CUTDESC NO"}).cutDesc);
  EXPECT_TRUE(Apply({"SHNOTFOUND YES"}).showMissing);
  EXPECT_FALSE(Apply({"SHNOTFOUND Y"}).showMissing);
  EXPECT_FALSE(Apply({"HOLDFILES no"}).holdMissing);
  EXPECT_FALSE(Apply({"SHOWADESC NO"}).showAreaDesc);
  EXPECT_FALSE(Apply({"AFTFESTAT NO"}).showAreaStats);
  EXPECT_FALSE(Apply({"USEDUPES NO"}).useSeenList);
  EXPECT_FALSE(Apply({"USELDESC NO"}).useLongDesc);
  EXPECT_TRUE(Apply({"USELDESC YES"}).useLongDesc);
  // None of these is a known key, `VIE` included: a shortened key doesn't match.
  const Settings ignored = Apply({"NO ", "# VIEW 3", "VIE 3", ""});
  EXPECT_EQ(ignored.view, defaults.view);
  EXPECT_TRUE(ignored.sortByName && ignored.useSeenList && ignored.holdMissing && !ignored.cutDesc);
}

TEST(Settings, KeysOfTodaysTics) {
  const Settings defaults;
  EXPECT_FALSE(defaults.longNames || defaults.ticAreaDesc);
  EXPECT_EQ(defaults.reportCharset, Charset::kCp866);
  // Still on after the NO, unlike CHARSET below, where the last line decides.
  EXPECT_TRUE(Apply({"longnames yes", "LONGNAMES NO"}).longNames);
  EXPECT_FALSE(Apply({"LONGNAMES Y"}).longNames);
  EXPECT_TRUE(Apply({"TicAreaDesc Yes"}).ticAreaDesc);
  struct Case {
    // The strings live as long as `cases` because the lists are initialized in place; in a
    // std::vector<Case> they would dangle.
    std::initializer_list<std::string> lines;
    Charset charset;
  } cases[] = {
      {{"CHARSET utf-8"}, Charset::kUtf8},
      {{"charset Koi8-R"}, Charset::kKoi8r},
      {{"CHARSET CP1251 words after it"}, Charset::kCp1251},
      {{"CHARSET UTF-8", "CHARSET CP866"}, Charset::kCp866},  // the last line wins
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.lines).reportCharset, c.charset) << *c.lines.begin();
}

// Only the last CHARSET line counts: an unknown set in it fails, named as
// written and told of the file as it was read; one in an earlier line is
// dead.
TEST(Settings, AnUnknownCharsetInTheLastCharsetLineFailsNamingKeyAndValue) {
  const std::string reason = " is not CP866, UTF-8, KOI8-R or CP1251";
  for (const auto& [line, value] : {std::pair{"CHARSET KOI8", "\"KOI8\""}, std::pair{"charset utf8", "\"utf8\""},
                                    std::pair{"CHARSET  ", "\"\""}}) {
    Settings s;
    // A good line comes first, to show that it doesn't hide the bad one after it.
    ApplySettingLine(s, "CHARSET UTF-8");
    ApplySettingLine(s, line);
    // With no file loaded the message has the bare name; LoadSettings below puts the full path
    // there.
    EXPECT_EQ(CheckSettingValues(s).message(), std::string("fileroll.cfg: CHARSET ") + value + reason);
  }
  const struct {
    const char* file;
    const char* failure;  // empty: none
    Charset charset;
  } cases[] = {
      {"VIEW 2\r\nCharset Latin1\r\nVIEW 3\r\n", "CHARSET \"Latin1\"", Charset::kCp866},
      {"CHARSET Latin1\r\nCHARSET KOI8-R\r\n", "", Charset::kKoi8r},
      {"CHARSET KOI8-R\r\nCHARSET Latin1\r\nVIEW 3\r\n", "CHARSET \"Latin1\"", Charset::kKoi8r},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    testing::WriteFile(dir / "fileroll.cfg", c.file);
    Settings s;
    std::ostringstream console;
    const Status loaded = LoadSettings(SystemEnv(), s, dir / "fileroll.cfg", console);
    EXPECT_EQ(loaded.message(), *c.failure ? dir / "fileroll.cfg: " + c.failure + reason : "") << c.file;
    // Checked after a failed load too: an unknown set leaves the earlier one in place, KOI8-R in
    // the last case and the default in the first.
    EXPECT_EQ(s.reportCharset, c.charset) << c.file;
  }
}

TEST(Settings, OpenedFileGivesOneEmptyConsoleLine) {
  testing::TempDir dir;
  Settings s;
  std::ostringstream console;
  // The file must not exist yet: a missing one is reported as not found and prints nothing.
  EXPECT_TRUE(LoadSettings(SystemEnv(), s, dir / "fileroll.cfg", console).IsNotFound());
  EXPECT_EQ(console.str(), "");
  testing::WriteFile(dir / "fileroll.cfg", "");
  EXPECT_TRUE(LoadSettings(SystemEnv(), s, dir / "fileroll.cfg", console).ok());
  EXPECT_EQ(console.str(), "\r\n");
  // LF, CR and CRLF each end a line, so all three keys are read.
  testing::WriteFile(dir / "fileroll.cfg", "VIEW 2\nHEADER 1\rCSIZE 3\r\n");
  EXPECT_TRUE(LoadSettings(SystemEnv(), s, dir / "fileroll.cfg", console).ok());
  EXPECT_EQ(s.view, 2);
  EXPECT_EQ(s.headerStyle, 1);
  EXPECT_EQ(s.continuationLimit, 3);
}

TEST(Borders, FileBytesReplaceLeadingEntriesOnly) {
  testing::TempDir dir;
  const BorderSet defaults = DefaultBorders();
  // The cast is needed where char is signed: the byte would compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(defaults[0]), 0xC9);
  EXPECT_EQ(static_cast<unsigned char>(defaults[16]), 0xC2);

  BorderSet missing = DefaultBorders();
  // Unlike the settings file, a missing borders file is no error and leaves the set as it was.
  EXPECT_TRUE(LoadBorders(SystemEnv(), missing, dir / "borders.tpl").ok());
  EXPECT_EQ(missing, defaults);

  testing::WriteFile(dir / "borders.tpl", "+-+|+");
  BorderSet five = DefaultBorders();
  EXPECT_TRUE(LoadBorders(SystemEnv(), five, dir / "borders.tpl").ok());
  EXPECT_EQ(std::string(five.begin(), five.begin() + 5), "+-+|+");
  // Five bytes replace entries 0 to 4; the others keep their defaults.
  EXPECT_TRUE(std::equal(five.begin() + 5, five.end(), defaults.begin() + 5));

  testing::WriteFile(dir / "borders.tpl", "abcdefghijklmnopqrst");
  BorderSet twenty = DefaultBorders();
  EXPECT_TRUE(LoadBorders(SystemEnv(), twenty, dir / "borders.tpl").ok());
  // The set holds 17 entries, so of the 20 bytes the last three, `rst`, are ignored.
  EXPECT_EQ(std::string(twenty.begin(), twenty.end()), "abcdefghijklmnopq");
}

}  // namespace
}  // namespace fileroll
