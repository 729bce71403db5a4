/*
 * Checks how the description lines, the area description and the address line are picked out of a
 * TIC. Each case writes a small TIC into a temporary folder of its own, reads it through
 * CollectDescriptions or ReadTicAreaDesc with the real file system, and compares the resulting
 * lines with a table. Most tests go through TicFolder::Collect, which returns plain texts; those
 * that need the addresses mark or the area description open the folder themselves. Settings must
 * be changed in the fixture's ctx before the read.
 */
#include "intake/descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace fileroll {
namespace {

using testing::TempDir;
using testing::WriteFile;

using Texts = std::vector<std::string>;

// ctx points at dir, so both must live together; a new TicFolder for each case keeps files and
// settings from leaking into the next.
struct TicFolder {
  TempDir dir;
  RunContext ctx;
  TicFolder() {
    ctx.paths.ticPath = dir.path();
    ctx.env = &SystemEnv();
  }

  // Writes the TIC with CR LF line ends, then reads it back by the same name through the overload
  // below.
  Texts Collect(const std::string& name, const Texts& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile(dir / name, text);
    return Collect(name);
  }
  Texts Collect(const std::string& name) {
    DescList list;
    // The list starts out dirty: CollectDescriptions has to empty it, or "left over" would show up
    // in the result of every test that uses this.
    AddDescLine(list, DescLine{"left over"});
    std::unique_ptr<Folder> folder;
    EXPECT_TRUE(ctx.env->OpenFolder(ctx.paths.ticPath, &folder).ok());
    EXPECT_TRUE(CollectDescriptions(ctx, *folder, name, list).ok());
    Texts texts;
    for (const DescLine& line : list.records()) texts.push_back(line.text);
    return texts;
  }
};

// A TIC without a usable description gives this one line, not an empty list. A keyword with
// nothing after it is different: it counts as found and gives an empty line.
const Texts kNone = {"Description Not Available"};

TEST(Descriptions, ChoiceOfLongOrShortLines) {
  struct Case {
    const char* what;
    bool useLongDesc;
    Texts tic;
    Texts expected;
  };
  // Long and short lines are interleaved, so a result that mixed the kinds or lost the file order
  // would differ from both expected lists.
  const Texts both = {"Desc short one", "LDesc long one", "Area X", "LDesc long two", "Desc short two"};
  const Case cases[] = {
      {"long lines preferred, short ones left out", true, both, {"long one", "long two"}},
      {"short lines when there are no long ones", true, {"Desc a", "Desc b"}, {"a", "b"}},
      {"long lines not used: short ones only", false, both, {"short one", "short two"}},
      {"long lines not used, even when alone", false, {"LDesc long"}, kNone},
      {"no description lines", true, {"Area X", "File Y"}, kNone},
      {"no description lines, short only", false, {"Area X"}, kNone},
      {"five short lines stay five in file order", true,
       {"Desc 1", "Desc 2", "Desc 3", "Desc 4", "Desc 5"}, {"1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    TicFolder folder;
    folder.ctx.settings.useLongDesc = c.useLongDesc;
    EXPECT_EQ(folder.Collect("T.TIC", c.tic), c.expected) << c.what;
  }
}

// The rows fit a window one character wider than the keyword, five for DESC. " DESC" trims to the
// keyword, "  DES" and "DESC" with a tab do not match, and the value starts right after the
// window. Of the 300 x's, 255 - 5 = 250 remain.
TEST(Descriptions, KeywordCountsOnlyAloneInItsWindow) {
  struct Case {
    std::string line;
    Texts expected;
  };
  const Case cases[] = {
      {"desc Fast modem driver", {"Fast modem driver"}},  // keyword in any case, value keeps case
      {" DESC one blank before", {"one blank before"}},
      {"  DESC two blanks before", kNone},
      {"DESC\ttab", kNone},
      {"DESCRIPTION x", kNone},
      {" DESCtouching", {"touching"}},  // after one blank the window ends with the keyword
      {"DESC", {""}},                   // found, empty: no fallback
      {"DESC    ", {" "}},              // all blanks trim to one blank
      {"DESC   padded  words  ", {"padded  words"}},
      {"DESC \x8D\xE0\x8E", {"Hp\x8E"}},  // the look-alike letters are mapped
      {"DESC " + std::string(300, 'x'), {std::string(250, 'x')}},  // cut to 255 before the keyword goes
  };
  for (const Case& c : cases) {
    TicFolder folder;
    EXPECT_EQ(folder.Collect("T.TIC", {c.line}), c.expected) << c.line;
  }

  // The same rules with a window of six characters: " LDESC" matches and leaves "touching", while
  // "  LDES" and "LDESCX" do not match.
  const Case longCases[] = {
      {"ldesc Long text", {"Long text"}},
      {" LDESCtouching", {"touching"}},
      {"  LDESC two blanks", kNone},
      {"LDESC", {""}},
      {"LDESCX y", kNone},
  };
  for (const Case& c : longCases) {
    TicFolder folder;
    EXPECT_EQ(folder.Collect("T.TIC", {c.line}), c.expected) << c.line;
  }

  // In a pass for one keyword, the other's lines do not match.
  TicFolder folder;
  // With long lines off only DESC is looked for, and the LDESC inside these lines must not pass
  // for it, even behind a blank.
  folder.ctx.settings.useLongDesc = false;
  EXPECT_EQ(folder.Collect("T.TIC", {"LDESC long", " LDESC long"}), kNone);
}

// Outside a CP866 report 0x8D and 0xE0 are no letters of CP866 to map: in
// a UTF-8 line they are parts of letters (э is D1 8D).
TEST(Descriptions, SoftLettersStayAsTheyAreOutsideACp866Report) {
  // The keyword table above leaves the charset at its default and sees these two bytes become H
  // and p; here they must come back unchanged, for short and long lines alike.
  for (const Charset charset : {Charset::kUtf8, Charset::kKoi8r, Charset::kCp1251}) {
    for (const std::string keyword : {"Desc ", "LDesc "}) {
      TicFolder folder;
      folder.ctx.settings.reportCharset = charset;
      EXPECT_EQ(folder.Collect("T.TIC", {keyword + "\x8D\xE0 этот рэп"}), Texts{"\x8D\xE0 этот рэп"}) << keyword;
    }
  }
}

// Unlike DESC, this keyword may stand behind several blanks. The value is trimmed at both ends,
// and the last such line wins.
TEST(Descriptions, TheAreadescLineIsTheFirstWordOfItsLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string areaDesc;
  } cases[] = {
      {{"Area NET", "areadesc  Files of the net  "}, "Files of the net"},
      {{"   AREADESC indented"}, "indented"},
      {{"Areadesc first", "AREADESC last"}, "last"},
      {{"AREADESCX no", "Area NET"}, ""},
      {{"Areadesc    "}, ""},
  };
  for (const Case& c : cases) {
    TicFolder folder;
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    WriteFile(folder.dir / "T.TIC", text);
    std::unique_ptr<Folder> tics;
    ASSERT_TRUE(folder.ctx.env->OpenFolder(folder.ctx.paths.ticPath, &tics).ok());
    // The old value shows that the result is overwritten even when the TIC has no such line.
    std::string areaDesc = "left over";
    EXPECT_TRUE(ReadTicAreaDesc(*tics, "T.TIC", &areaDesc).ok());
    EXPECT_EQ(areaDesc, c.areaDesc) << c.lines[0];
    // A missing TIC is no error, but it must clear the value the call before it left.
    EXPECT_TRUE(ReadTicAreaDesc(*tics, "GONE.TIC", &areaDesc).ok());
    EXPECT_EQ(areaDesc, "");
  }
}

TEST(Descriptions, EachCallHoldsOnlyItsOwnTicsLines) {
  TicFolder folder;
  folder.Collect("A.TIC", {"Desc first"});
  // A.TIC still lies in the folder, so its "first" would appear here if lines were gathered from
  // more than the named TIC.
  EXPECT_EQ(folder.Collect("B.TIC", {"Desc second"}), Texts{"second"});
  EXPECT_EQ(folder.Collect("GONE.TIC"), kNone);  // a TIC that cannot be opened
}

TEST(Descriptions, TheTicIsReopenedByItsWholeListedName) {
  TicFolder folder;
  // A name cut short would find no file and give the fallback line instead of "found".
  EXPECT_EQ(folder.Collect("a-long-listed-name-of-a-tic.Tic", {"Desc found"}), Texts{"found"});
}

// With showTicOrigin the TIC's Origin and From lines (keywords as the first
// word, any case, the last of each winning) give one line after the
// description, marked as the addresses, with only the parts the TIC has.
TEST(Descriptions, TheAddressesFollowTheDescriptionOnALineOfTheirOwn) {
  // Only the word after the keyword is taken, so "hatched here" is dropped. A tab does not end the
  // keyword, and a keyword without a value adds no part; with neither part there is no address
  // line at all.
  struct Case {
    bool shown;
    Texts tic;
    std::string addresses;  // empty: no such line
  } cases[] = {
      {true, {"Desc x", "Origin 2:5020/1", "From 2:5020/2"}, "Origin: 2:5020/1, From: 2:5020/2"},
      {true, {"ORIGIN 2:5020/1 hatched here", "from   2:5020/2@fidonet  "}, "Origin: 2:5020/1, From: 2:5020/2@fidonet"},
      {true, {"  Origin 2:5020/1"}, "Origin: 2:5020/1"},
      {true, {"From 2:5020/2", "Desc x"}, "From: 2:5020/2"},
      {true, {"Origin 1:1/1", "Origin 2:5020/1"}, "Origin: 2:5020/1"},
      {true, {"Originator 1:1/1", "Fromage 2:2/2", "Origin\t2:5020/1"}, ""},
      {true, {"Origin", "From    "}, ""},
      {true, {"Desc x"}, ""},
      {false, {"Desc x", "Origin 2:5020/1", "From 2:5020/2"}, ""},
  };
  for (const Case& c : cases) {
    TicFolder folder;
    folder.ctx.settings.showTicOrigin = c.shown;
    std::string text;
    for (const std::string& line : c.tic) text += line + "\r\n";
    WriteFile(folder.dir / "T.TIC", text);
    std::unique_ptr<Folder> tics;
    ASSERT_TRUE(folder.ctx.env->OpenFolder(folder.ctx.paths.ticPath, &tics).ok());
    DescList list;
    ASSERT_TRUE(CollectDescriptions(folder.ctx, *tics, "T.TIC", list).ok());
    const DescLine& first = DescLineAt(list, 0);
    // With a single line in the list, last and first are the same one, which must not be marked as
    // addresses.
    const DescLine& last = DescLineAt(list, DescCount(list) - 1);
    EXPECT_FALSE(first.addresses) << c.tic[0];
    const bool described = std::find(c.tic.begin(), c.tic.end(), "Desc x") != c.tic.end();
    EXPECT_EQ(first.text, described ? "x" : "Description Not Available") << c.tic[0];
    // The address line never stands in for the description: a TIC with only an Origin line still
    // gives two lines, the fallback text first.
    EXPECT_EQ(DescCount(list), c.addresses.empty() ? 1 : 2) << c.tic[0];
    if (!c.addresses.empty()) {
      EXPECT_TRUE(last.addresses) << c.tic[0];
      EXPECT_EQ(last.text, c.addresses) << c.tic[0];
    }
  }
}

}  // namespace
}  // namespace fileroll
