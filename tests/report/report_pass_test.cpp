/*
 * Tests the pass that walks the entries in order and calls a layout's hooks when an area opens or
 * closes and for file and description lines. Some tests record the hook calls through kRecording,
 * which prints the shared PassState at each call; others render whole reports and compare them.
 * Runs with several readers are held to the bytes, message breaks and first error of a run with
 * one. The rest covers the lookup of area descriptions, the totals and the blanking of control
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/charset.h"
#include "report/area_desc.h"
#include "report/area_pass.h"
#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::ReportLines;

// Each hook writes its name and what it sees of the pass.
void Mark(const Page& p, const char* hook) {
  const PassState& s = p.state;
  // Prints the state as it stands at the moment of the call, so the expected lines also fix when
  // the pass updates each counter. area= and total= are count/bytes, and first= is the inverse of
  // notFirst.
  p.out.Line(std::string(hook) + " " + s.entry.area + " " + s.entry.fileName +
             " area=" + std::to_string(s.areaFiles) + "/" + std::to_string(s.areaBytes) +
             " total=" + std::to_string(s.totalFiles) + "/" + std::to_string(s.totalBytes) +
             " line=" + std::to_string(s.descTurn) + " first=" + (s.notFirst ? "no" : "yes") +
             " desc=" + s.areaDesc + " head=" + std::string(s.descPiece));
}

// The hooks are set by position and look alike to the compiler, so a swapped pair would still
// build and record under the wrong names.
constexpr Layout kRecording = {
    [](const Page& p) { Mark(p, "AreaClose"); },
    [](const Page& p) { Mark(p, "FirstAreaOpen"); },
    [](const Page& p) { Mark(p, "AreaOpen"); },
    [](const Page& p) { Mark(p, "FileLine"); },
    [](const Page& p) { Mark(p, "ContinuationLine"); },
    [](const Page& p) { Mark(p, "ReportClose"); },
    53,
};

// EXPECT is used because gtest's ASSERT macros cannot return from a function that has a result.
// The report reaches its path only with Publish, so reading comes last. A second call replaces the
// first report, which lets one node be recorded twice.
std::vector<std::string> Record(testing::ReportFixture& node) {
  ReportFile out(node.ctx.paths.outPutName);
  EXPECT_TRUE(out.Create(node.env).ok());
  PassState state;
  EXPECT_TRUE(WriteAreaPass(node.ctx, node.entries, kRecording, node.Describe(), state, out, node.TicAreaDesc()).ok());
  EXPECT_TRUE(out.Finish().ok());
  EXPECT_TRUE(out.Publish(node.env).ok());
  return ReportLines(testing::ReadFile(node.ctx.paths.outPutName));
}

TEST(AreaPass, OneEntryOpensAndClosesWithoutAreaClose) {
  testing::ReportFixture node;
  node.ctx.settings.view = 2;
  // The first line has 61 characters and splits at its blank into two pieces of 30; with "second"
  // that makes one FileLine and two ContinuationLines.
  node.Add("A", "F.ZIP", 7, {std::string(30, 'x') + " " + std::string(30, 'y'), "second"});
  // FileLine still sees 0/0 because the entry is counted after it; the continuation lines see 1/7.
  // The area description is filled in between FirstAreaOpen and AreaOpen, and notFirst is set
  // between AreaOpen and FileLine.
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
  testing::ReportFixture node;
  // The lower-case tags must match areas A and B, so the lookup ignores case.
  node.Support("areadesc.fch", "a First area\r\nb Second area\r\n");
  node.Add("A", "1.ZIP", 10, {"one"});
  node.Add("A", "2.ZIP", 20, {"two"});
  node.Add("B", "3.ZIP", 30, {"three"});
  node.Add("A", "4.ZIP", 40, {"four"});
  // At the change to B, AreaClose and AreaOpen both show 2/30, from 10 + 20, and the area counters
  // are back at zero by FileLine; the description changes between the two hooks. The total is
  // never reset: it runs on from 3/60 to 4/100.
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

// Areas of one entry and areas of many pieces' worth, descriptions of one
// to four lines that wrap, names too long for the name field and names and
// lines in UTF-8 and CP866, enough entries to be written in pieces. Some areas lack
// areadesc.fch's line and take one from a TIC of theirs, not the first.
void AddManyEntries(testing::ReportFixture& node) {
  node.Support("areadesc.fch", "A0 First area\r\nA3 Fourth area\r\n");
  // The return type is deduced as std::string, so the caller gets a copy and not a reference to
  // the parameter.
  const auto numbered = [](std::string text, int n) { return text.append(std::to_string(n)); };
  for (int i = 0; i < 4500; ++i) {
    // Entries 0 to 699 form one area, 700 to 2199 change area at each entry, and the rest come in
    // groups of 40, the first starting exactly at 2200 (55 * 40). A cut between pieces can thus
    // fall inside a long area or at a change.
    const int area = i < 700 ? 0 : i < 2200 ? 1 + i % 3 : 4 + i / 40;
    std::vector<std::string> lines;
    for (int k = 0; k <= i % 4; ++k) {
      // The filler is 0 to 89 characters long: blanks on even k give places to wrap, while a run
      // of 'y' on odd k can make a word too long for a line.
      lines.push_back(numbered(numbered(i % 5 ? "line " : "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 ", k)
                                   .append(" of entry "),
                               i)
                          .append(static_cast<std::size_t>(i * 7 % 90), k % 2 ? 'y' : ' ')
                          .append("end"));
    }
    std::string name = numbered("F", i).append(i % 11 ? ".ZIP" : "-a-name-longer-than-the-field.tar.xz");
    if (i % 13 == 0) name.insert(0, "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB-");
    // No two of the 4500 sizes are equal, so mixed-up entries show in the running totals. The
    // product stays below 4.6 million and fits an int.
    node.Add(numbered("A", area), name, i * 1001 % 77777, lines);
    // The fourth entry of a group of 40 carries the text, such as 2203 for area A59. At(i) is the
    // entry just added only if the node was empty at the start.
    if (area > 4 && i % 40 == 3) node.ticAreaDescs[node.entries.At(i).ticName] = numbered("From a TIC ", i);
    // Shown with showTicOrigin only; some wrap.
    if (i % 6 == 1) {
      // The i % 50 zeros vary the length; entry 49 gets 49 of them.
      node.addresses[node.entries.At(i).ticName] =
          numbered(numbered("Origin: 2:5020/", i).append(static_cast<std::size_t>(i % 50), '0').append(", From: 2:5020/"), i);
    }
  }
}

// The report with its copy for a packet: its bytes and where messages may
// begin, each place with the lines that begin and end a message there. The
// copy holds the report's bytes.
std::pair<std::string, std::vector<std::string>> RenderWithBreaks(testing::ReportFixture& node) {
  ReportCopy copy;
  const std::string report = node.Render(&copy);
  EXPECT_EQ(copy.bytes, report);
  // Breaks are compared by their texts and not by index, so two runs may number the texts
  // differently. An index outside the table makes at() throw.
  const auto text = [&](std::uint32_t index) { return index == kNoText ? std::string("-") : copy.texts.at(index); };
  std::vector<std::string> breaks;
  for (const BreakMark& b : copy.breaks) {
    breaks.push_back(std::to_string(b.at) + '+' + std::to_string(b.skip) + ' ' + text(b.open) + '|' + text(b.close));
  }
  return {report, breaks};
}

TEST(AreaPass, PiecesWrittenOnThreadsAreWhatOneThreadWrites) {
  testing::ReportFixture node;
  AddManyEntries(node);
  // Every hook shows the whole state it sees, the description lines of the
  // entry before and an area description taken from a TIC included.
  node.ctx.settings.ticAreaDesc = true;
  node.ctx.readers = 1;
  const std::vector<std::string> one = Record(node);
  node.ctx.readers = 4;
  EXPECT_EQ(Record(node), one);

  struct Case {
    std::uint8_t view, header;
    bool statistics, cut, longNames, ticAreaDesc;
    Charset charset;
    std::uint16_t lines;
    bool origin = false;
  };
  // The cases cover views 1 to 3 and four charsets; origin is true in the last two only and false
  // by default in the others.
  for (const Case c : {Case{1, 1, true, false, false, false, Charset::kCp866, 0},
                       Case{1, 2, false, false, true, true, Charset::kUtf8, 2},
                       Case{2, 2, true, true, true, false, Charset::kKoi8r, 0},
                       Case{2, 1, true, false, false, true, Charset::kUtf8, 0},
                       Case{3, 1, true, false, true, true, Charset::kCp1251, 3},
                       Case{3, 2, false, false, false, false, Charset::kUtf8, 0},
                       Case{1, 2, true, true, false, false, Charset::kUtf8, 1, true},
                       Case{3, 1, true, false, true, false, Charset::kCp866, 2, true}}) {
    // Hides the outer node. Both renders of a case use this one with only readers changed in
    // between, so a difference points to the split into pieces.
    testing::ReportFixture node;
    AddManyEntries(node);
    node.ctx.settings.view = c.view;
    node.ctx.settings.headerStyle = c.header;
    node.ctx.settings.showAreaStats = c.statistics;
    node.ctx.settings.cutDesc = c.cut;
    node.ctx.settings.longNames = c.longNames;
    node.ctx.settings.ticAreaDesc = c.ticAreaDesc;
    node.ctx.settings.reportCharset = c.charset;
    node.ctx.settings.continuationLimit = c.lines;
    node.ctx.settings.showTicOrigin = c.origin;
    node.ctx.readers = 1;
    const auto report = RenderWithBreaks(node);
    node.ctx.readers = 3;
    const auto pieces = RenderWithBreaks(node);
    std::string which = "view ";
    which.append(std::to_string(c.view)).append(", ").append(CharsetName(c.charset));
    EXPECT_EQ(pieces.first, report.first) << which;
    EXPECT_EQ(pieces.second, report.second) << which;
    // Without this count, two empty lists of breaks would also pass as equal.
    EXPECT_EQ(report.second.size(), 4499u) << which;  // before every entry but the first
  }
}

TEST(AreaPass, PiecesOnThreadsReturnTheFirstFailureInReportOrder) {
  testing::ReportFixture node;
  AddManyEntries(node);
  // Entries 1699 and 2899 lie far apart, so on threads the later failure may be met first; the
  // earlier one must still be returned.
  const std::string early = node.entries.At(1699).ticName;
  const std::string late = node.entries.At(2899).ticName;
  // May run on several threads at once: it only reads the two captured names and writes to the
  // list it is given.
  const DescriptionSource describe = [&](const FileEntry& entry, DescList& list) {
    if (entry.ticName == early || entry.ticName == late) return Status::Failed(entry.ticName, "Input/output error");
    ResetDescList(list);
    AddDescLine(list, DescLine{"line"});
    return Status::Ok();
  };
  for (const unsigned readers : {1u, 4u}) {
    node.ctx.readers = readers;
    ReportFile out(node.ctx.paths.outPutName);
    ASSERT_TRUE(out.Create(node.env).ok());
    PassState state;
    EXPECT_EQ(WriteAreaPass(node.ctx, node.entries, kRecording, describe, state, out).message(),
              early + ": Input/output error")
        << readers;
  }
}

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
  // Blanks around the first line's tag and text are dropped, yet a tag followed by blanks alone
  // gives one blank, and a bare tag gives an empty text, not the default. Only a blank ends a tag,
  // so the line with the TAB does not describe area TAB.
  struct Case {
    std::string area, desc;
  } cases[] = {
      {"UTILS", "Programs for DOS"}, {"TAGONLY", ""},  {"SPACES", " "},
      {"SOFT", "\x8D\xE0 kept"},      {"TAB", "Description Not Available"},
      {"NONE", "Description Not Available"},
  };
  for (const Case& c : cases) EXPECT_EQ(descriptions.LookupAreaDesc(c.area), c.desc) << c.area;
  // A missing file counts as success and empties the table: UTILS, found before, now gives the
  // default text.
  ASSERT_TRUE(AreaDescriptions::Load(SystemEnv(), dir / "missing", &descriptions).ok());
  EXPECT_EQ(descriptions.LookupAreaDesc("UTILS"), "Description Not Available");
}

TEST(WriteReport, TotalsAreTheSameInEveryView) {
  for (std::uint8_t view = 0; view <= 3; ++view) {
    testing::ReportFixture node;
    node.ctx.settings.view = view;
    node.Support("end.tpl", "@@@@FILES2 files, @@@@FSIZE2 bytes\r\n");
    // The example node has 3 files with 1,367,899 bytes; the entry of -5 makes that 4 files and
    // 1,367,894.
    testing::AddExampleNode(node);
    node.Add("ZZZ", "NEG.ZIP", -5, {"a negative size from a TIC"});
    EXPECT_EQ(ReportLines(node.Render()).back(), "4 files, 1,367,894 bytes") << int{view};
  }
}

// A TIC's texts and a disk's names may hold control bytes (a 0x01 in a
// description, a NUL or an LF in a name): every view shows them as blanks,
// TAB kept, so the report is the one that the same texts with blanks give.
TEST(WriteReport, ControlBytesOfTicsAndNamesAreShownAsBlanks) {
  const auto render = [](std::uint8_t view, bool longNames, bool blanked) {
    const auto text = [blanked](const std::string& controls, const std::string& blanks) {
      return blanked ? blanks : controls;
    };
    testing::ReportFixture node;
    node.ctx.settings.view = view;
    node.ctx.settings.longNames = longNames;
    node.ctx.settings.ticAreaDesc = true;
    // The length 8 is given because the name holds a NUL, at which a plain literal would end.
    node.Add(text("N\x02T", "N T"), text(std::string("F\0\x1B\n.ZIP", 8), "F   .ZIP"), 5,
             {text("one\x01two\tthree", "one two\tthree"), text("\x1F\x0Bnext", "  next")});
    node.Add("UTILS", text("a-long-name\x01of-the-disk.tar.xz", "a-long-name of-the-disk.tar.xz"), 7, {"x"});
    node.ticAreaDescs[node.entries.At(0).ticName] = text("From\x01" "TIC", "From TIC");
    return node.Render();
  };
  for (std::uint8_t view = 0; view <= 3; ++view) {
    for (const bool longNames : {false, true}) {
      const std::string report = render(view, longNames, false);
      EXPECT_EQ(report, render(view, longNames, true)) << int{view} << ' ' << longNames;
      // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
      // controls. View 0 prints no descriptions, so it has no TAB either.
      EXPECT_EQ(std::count_if(report.begin(), report.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n'; }),
                view == 0 ? 0 : 1)  // the TAB
          << int{view} << ' ' << longNames;
    }
  }
}

}  // namespace
}  // namespace fileroll
