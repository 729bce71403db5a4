/*
 * Checks the order in which the area pass calls its layout hooks and what the shared PassState
 * holds at each call. The recording layout makes every hook write one line about the state, so a
 * finished report is a log of the pass that can be compared as text. Two further tests cover the
 * inputs and results around it: the lookup of area descriptions, and the totals, which must not
 * depend on the view.
 */
#include <gtest/gtest.h>

#include "report/area_desc.h"
#include "report/area_pass.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::ReportLines;

// Each hook writes its name and what it sees of the pass.
void Mark(const Page& p, const char* hook) {
  // A hook sees the state as it is at that moment, and the layouts rely on this timing: the
  // counters printed by FileLine do not yet include its own entry, while those printed by
  // ContinuationLine do.
  const PassState& s = p.state;
  p.out.Line(std::string(hook) + " " + s.entry.Area + " " + s.entry.FileName +
             " area=" + std::to_string(s.AreaFiles) + "/" + std::to_string(s.AreaBytes) +
             " total=" + std::to_string(s.TotalFiles) + "/" + std::to_string(s.TotalBytes) +
             " line=" + std::to_string(s.DescLineNo) + " first=" + (s.NotFirst ? "no" : "yes") +
             " desc=" + s.AreaDesc + " head=" + s.DescHead);
}

constexpr Layout kRecording = {
    [](const Page& p) { Mark(p, "AreaClose"); },
    [](const Page& p) { Mark(p, "FirstAreaOpen"); },
    [](const Page& p) { Mark(p, "AreaOpen"); },
    [](const Page& p) { Mark(p, "FileLine"); },
    [](const Page& p) { Mark(p, "ContinuationLine"); },
    [](const Page& p) { Mark(p, "ReportClose"); },
    53,
};

std::vector<std::string> Record(testing::ReportFixture& node) {
  ReportFile out(node.ctx.paths.OutPutName);
  // The checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a value,
  // which a function returning a vector does not allow.
  EXPECT_TRUE(out.Create(node.env).ok());
  PassState state;
  // The source stands in for reading TICs: it looks the lines up by TicName, and at() throws if an
  // entry was added without a description. The list is reset first so that it holds this entry's
  // lines alone.
  const DescriptionSource describe = [&node](const FileEntry& entry, DescList& list) {
    ResetDescList(list);
    for (const std::string& text : node.descriptions.at(entry.TicName)) AddDescLine(list, DescLine{text});
    return Status::Ok();
  };
  EXPECT_TRUE(WriteAreaPass(node.ctx, node.entries, kRecording, describe, state, out).ok());
  EXPECT_TRUE(out.Finish().ok());
  EXPECT_TRUE(out.Publish(node.env).ok());
  return ReportLines(testing::ReadFile(node.ctx.paths.OutPutName));
}

// The first line has 30 + 1 + 30 characters, too many for one piece, so its second half comes as a
// continuation before "second". DescLineNo counts the turns: 1 for the rest of the first line, 2
// for "second", and 3 for the turn that finds nothing more, which is the value ReportClose sees.
TEST(AreaPass, OneEntryOpensAndClosesWithoutAreaClose) {
  testing::ReportFixture node;
  node.ctx.settings.View = 2;
  node.Add("A", "F.ZIP", 7, {std::string(30, 'x') + " " + std::string(30, 'y'), "second"});
  const std::vector<std::string> expected = {
      "FirstAreaOpen A F.ZIP area=0/0 total=0/0 line=0 first=yes desc= head=",
      "AreaOpen A F.ZIP area=0/0 total=0/0 line=0 first=yes desc=Description Not Available head=",
      "FileLine A F.ZIP area=0/0 total=0/0 line=0 first=no desc=Description Not Available head=" +
          std::string(30, 'x'),
      "ContinuationLine A F.ZIP area=1/7 total=1/7 line=1 first=no desc=Description Not Available head=" +
          std::string(30, 'y'),
      "ContinuationLine A F.ZIP area=1/7 total=1/7 line=2 first=no desc=Description Not Available head=second",
      "ReportClose A F.ZIP area=1/7 total=1/7 line=3 first=no desc=Description Not Available head=second",
  };
  EXPECT_EQ(Record(node), expected);
}

// AreaClose sees the totals of the area that ended and the entry of the new
// one; an area that comes back after another forms a group of its own.
TEST(AreaPass, AreaChangesCloseTheGroupBefore) {
  // The area counters are cleared between AreaOpen and FileLine, so AreaOpen still shows the old
  // group's 2/30, while AreaDesc already changes between AreaClose and AreaOpen. The total is
  // never cleared: 10 + 20 + 30 + 40 = 100. The lower-case tags in the file match the areas "A"
  // and "B".
  testing::ReportFixture node;
  node.Support("areadesc.fch", "a First area\r\nb Second area\r\n");
  node.Add("A", "1.ZIP", 10, {"one"});
  node.Add("A", "2.ZIP", 20, {"two"});
  node.Add("B", "3.ZIP", 30, {"three"});
  node.Add("A", "4.ZIP", 40, {"four"});
  const std::vector<std::string> expected = {
      "FirstAreaOpen A 1.ZIP area=0/0 total=0/0 line=0 first=yes desc= head=",
      "AreaOpen A 1.ZIP area=0/0 total=0/0 line=0 first=yes desc=First area head=",
      "FileLine A 1.ZIP area=0/0 total=0/0 line=0 first=no desc=First area head=one",
      "FileLine A 2.ZIP area=1/10 total=1/10 line=0 first=no desc=First area head=two",
      "AreaClose B 3.ZIP area=2/30 total=2/30 line=0 first=no desc=First area head=",
      "AreaOpen B 3.ZIP area=2/30 total=2/30 line=0 first=no desc=Second area head=",
      "FileLine B 3.ZIP area=0/0 total=2/30 line=0 first=no desc=Second area head=three",
      "AreaClose A 4.ZIP area=1/30 total=3/60 line=0 first=no desc=Second area head=",
      "AreaOpen A 4.ZIP area=1/30 total=3/60 line=0 first=no desc=First area head=",
      "FileLine A 4.ZIP area=0/0 total=3/60 line=0 first=no desc=First area head=four",
      "ReportClose A 4.ZIP area=1/40 total=4/100 line=2 first=no desc=First area head=",
  };
  EXPECT_EQ(Record(node), expected);
}

// Tags match in either case, and blanks before the tag and around the text are dropped. Only a
// space ends a tag, so "TAB\tjoined" is one long tag and TAB itself is not found. A tag with
// nothing after it gives an empty description, but one followed only by spaces gives a single
// space; neither falls back to the default text.
TEST(AreaDescriptions, FirstMatchingLineWins) {
  testing::TempDir dir;
  testing::WriteFile(dir / "areadesc.fch",
                     "   utils    Programs for DOS  \r\n"
                     "UTILS a later line for the same area\r\n"
                     "\r\n"
                     "TAGONLY\r\n"
                     "SPACES    \r\n"
                     "SOFT \x8D\xE0 kept\r\n"
                     "TAB\tjoined to the tag\r\n");
  AreaDescriptions descriptions;
  ASSERT_TRUE(AreaDescriptions::Load(SystemEnv(), dir / "areadesc.fch", &descriptions).ok());
  struct Case {
    std::string area, desc;
  } cases[] = {
      {"UTILS", "Programs for DOS"}, {"TAGONLY", ""},  {"SPACES", " "},
      {"SOFT", "\x8D\xE0 kept"},      {"TAB", "Description Not Available"},
      {"NONE", "Description Not Available"},
  };
  for (const Case& c : cases) EXPECT_EQ(descriptions.LookupAreaDesc(c.area), c.desc) << c.area;
  // A missing file is no error, and loading it replaces what was loaded before, so UTILS gets the
  // default text again.
  ASSERT_TRUE(AreaDescriptions::Load(SystemEnv(), dir / "missing", &descriptions).ok());
  EXPECT_EQ(descriptions.LookupAreaDesc("UTILS"), "Description Not Available");
}

TEST(WriteReport, TotalsAreTheSameInEveryView) {
  for (std::uint8_t view = 0; view <= 3; ++view) {
    testing::ReportFixture node;
    node.ctx.settings.View = view;
    node.Support("end.tpl", "@@@@FILES2 files, @@@@FSIZE2 bytes\r\n");
    testing::AddExampleNode(node);
    node.Add("ZZZ", "NEG.ZIP", -5, {"a negative size from a TIC"});
    // The negative size is subtracted and its file still counts: 9,876 + 123,456 + 1,234,567 - 5 =
    // 1,367,894 in 4 files. The view is converted to int because a std::uint8_t would be printed
    // as a character.
    EXPECT_EQ(ReportLines(node.Render()).back(), "4 files, 1,367,894 bytes") << int{view};
  }
}

}  // namespace
}  // namespace fileroll
