#include "intake/desc_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "intake/descriptions.h"
#include "intake/tic_scan.h"
#include "intake_node.h"
#include "report/write_report.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::Lines;
using testing::Node;
using testing::ReadFile;
using testing::TempDir;

using Texts = std::vector<std::string>;

std::string Packed(const Texts& lines) {
  std::string packed;
  for (const std::string& line : lines) {
    packed.push_back(static_cast<char>(line.size()));
    packed += line;
  }
  return packed;
}

Texts Loaded(const DescStore& store, std::uint64_t ref, bool& found) {
  DescList list;
  found = store.Load(ref, list);
  Texts texts;
  for (const DescLine& line : list.records()) texts.push_back(line.text);
  return texts;
}

// Descriptions of varied sizes, a few of them large enough to fill the
// scratch file's write pieces many times over.
std::vector<Texts> SampleDescriptions() {
  std::vector<Texts> all;
  for (int i = 0; i < 60; ++i) {
    Texts lines;
    const int count = i % 7 == 3 ? 4000 : i % 5;
    for (int k = 0; k < count; ++k) {
      const auto length = static_cast<std::size_t>((i * 31 + k) % 250);
      lines.push_back(std::string(length, static_cast<char>('a' + k % 26)));
    }
    all.push_back(lines);
  }
  return all;
}

TEST(DescStore, KeptLinesComeBackWhetherInMemoryInTheScratchFileOrNotYetWritten) {
  TempDir dir;
  for (const std::size_t memoryBytes : {std::size_t{0}, std::size_t{1000}, std::size_t{64} << 20}) {
    DescStore store(SystemEnv(), dir.path(), memoryBytes);
    const std::vector<Texts> all = SampleDescriptions();
    std::vector<std::uint64_t> refs;
    for (const Texts& lines : all) refs.push_back(store.Keep(Packed(lines)));
    for (std::size_t i = 0; i < all.size(); ++i) {
      bool found = false;
      const Texts got = Loaded(store, refs[i], found);
      ASSERT_TRUE(found) << "memory " << memoryBytes << ", description " << i;
      EXPECT_EQ(got, all[i].empty() ? Texts{"Description Not Available"} : all[i])
          << "memory " << memoryBytes << ", description " << i;
    }
  }
  // The scratch file has no name: nothing is left in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The bytes not yet written start where the scratch file ends: lines kept
// before any write, or right after one, are had from memory until written.
TEST(DescStore, LinesKeptRightAfterAWriteComeBackBeforeTheNext) {
  TempDir dir;
  DescStore store(SystemEnv(), dir.path(), 0);
  const Texts first = {"first, before any write"};
  const std::uint64_t before = store.Keep(Packed(first));
  bool found = false;
  EXPECT_EQ(Loaded(store, before, found), first);
  EXPECT_TRUE(found);
  const Texts big(5000, std::string(240, 'x'));  // over a megabyte: written at once
  const std::uint64_t written = store.Keep(Packed(big));
  const Texts next = {"next, after the write"};
  const std::uint64_t after = store.Keep(Packed(next));
  EXPECT_EQ(Loaded(store, after, found), next);
  EXPECT_TRUE(found);
  EXPECT_EQ(Loaded(store, written, found), big);
  EXPECT_TRUE(found);
  EXPECT_EQ(Loaded(store, before, found), first);
  EXPECT_TRUE(found);
}

TEST(DescStore, LinesTheScratchFileCouldNotTakeAreNotToBeHad) {
  TempDir dir;
  DescStore store(SystemEnv(), dir / "missing/", 100);
  const std::uint64_t inMemory = store.Keep(Packed({"kept in memory"}));
  const Texts big(5000, std::string(240, 'x'));  // over a megabyte: written at once
  const std::uint64_t lost = store.Keep(Packed(big));
  const std::uint64_t after = store.Keep(Packed({"after the failure"}));
  bool found = false;
  EXPECT_EQ(Loaded(store, inMemory, found), Texts{"kept in memory"});
  EXPECT_TRUE(found);
  Loaded(store, lost, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(after, kNotKept);
  Loaded(store, kNotKept, found);
  EXPECT_FALSE(found);
}

// The scan and the report as the run driver joins them.
std::string ScanAndReport(Node& node, DescStore& store, bool removeTicsBetween) {
  SeenList seen;
  EntryList entries;
  EXPECT_TRUE(node.ScanInto(seen, entries, store).ok());
  if (removeTicsBetween) std::filesystem::remove_all(node.dir / "tic");
  std::unique_ptr<Folder> tics;
  if (!removeTicsBetween) {
    EXPECT_TRUE(SystemEnv().OpenFolder(node.ctx.paths.ticPath, &tics).ok());
  }
  std::unique_ptr<Folder> none;
  EXPECT_TRUE(SystemEnv().OpenFolder(node.dir.path(), &none).ok());
  ReportFile out(node.ctx.paths.outPutName);
  EXPECT_TRUE(out.Create(SystemEnv()).ok());
  const Status written = WriteReport(node.ctx, entries, store, tics ? *tics : *none, out);
  EXPECT_TRUE(written.ok()) << written.message();
  EXPECT_TRUE(out.Publish(SystemEnv()).ok());
  return ReadFile(node.ctx.paths.outPutName);
}

TEST(DescStore, TheReportShowsTheLinesTheScanRead) {
  Node node;
  node.Tic("A.TIC", Lines({"Area AREA", "File A.ZIP", "LDesc read by the scan"}));
  testing::WriteFile(node.dir / "files/A.ZIP", "abc");
  node.ctx.settings.view = 3;
  // A TIC removed once it was judged still shows what it said.
  DescStore kept(SystemEnv(), node.dir.path());
  EXPECT_NE(ScanAndReport(node, kept, true).find("read by the scan"), std::string::npos);
}

TEST(DescStore, LinesThatWereNotKeptAreReadFromTheTicAgain) {
  Node node;
  Texts tic = {"Area AREA", "File A.ZIP"};
  for (int k = 0; k < 5000; ++k) tic.push_back("LDesc " + std::string(200, 'y'));
  tic.push_back("LDesc the last line");
  std::string text;
  for (const std::string& line : tic) text += line + "\r\n";
  node.Tic("A.TIC", text);
  testing::WriteFile(node.dir / "files/A.ZIP", "abc");
  node.ctx.settings.view = 1;
  DescStore noScratchFile(SystemEnv(), node.dir / "missing/", 0);
  EXPECT_NE(ScanAndReport(node, noScratchFile, false).find("the last line"), std::string::npos);
}

// Lines kept in memory are written from the record itself: the report is
// the one that reading each TIC again gives, control bytes blanked, empty
// lines, wrapped lines and the addresses' line alike.
TEST(DescStore, KeptLinesMakeTheReportReadingTheTicsAgainMakes) {
  for (std::uint8_t view = 1; view <= 3; ++view) {
    std::string reports[2];
    for (const bool kept : {true, false}) {
      Node node;
      node.Tic("A.TIC", Lines({"Area AREA", "File A.ZIP", "Origin 2:5020/1", "LDesc one\x01two\tthree",
                               "LDesc", "LDesc \x1F\x0Bnext words enough to be wrapped onto a second line and more",
                               "From 2:5020/\x07" "2"}));
      node.Tic("B.TIC", Lines({"Area AREA", "File B.ZIP", "Desc"}));
      testing::WriteFile(node.dir / "files/A.ZIP", "abc");
      testing::WriteFile(node.dir / "files/B.ZIP", "abc");
      node.ctx.settings.view = view;
      node.ctx.settings.showTicOrigin = true;
      DescStore store(SystemEnv(), kept ? node.dir.path() : node.dir / "missing/", kept ? 1 << 20 : 0);
      reports[kept] = ScanAndReport(node, store, false);
    }
    EXPECT_EQ(reports[true], reports[false]) << int{view};
    EXPECT_NE(reports[true].find("one two\tthree"), std::string::npos) << int{view};
    EXPECT_EQ(reports[true].find('\x01'), std::string::npos) << int{view};
  }
}

// The scan keeps a TIC's addresses only when a report shows them (the
// node-wide one or a group's); without that a plain list keeps no record
// and a framed view only its description lines. What it keeps is what
// reading the TIC again gives.
TEST(DescStore, TheScanKeepsTheAddressesOnlyWhenAReportShowsThem) {
  const std::string kNone = "Description Not Available";
  const std::string kLine = "Origin: 2:5020/1, From: 2:5020/2";
  struct Case {
    std::uint8_t view;
    bool nodeWide, group;
    bool kept;
    Texts lines;
  } cases[] = {
      {0, false, false, false, {}},
      {0, true, false, true, {kNone, kLine}},
      {0, false, true, true, {kNone, kLine}},
      {1, false, false, true, {"hatched"}},
      {1, false, true, true, {"hatched", kLine}},
      {3, true, false, true, {"hatched", kLine}},
  };
  for (const Case& c : cases) {
    Node node;
    node.Tic("A.TIC", Lines({"Area AREA", "File A.ZIP", "Origin 2:5020/1", "Desc hatched", "From 2:5020/2"}));
    testing::WriteFile(node.dir / "files/A.ZIP", "abc");
    node.ctx.settings.view = c.view;
    node.ctx.settings.showTicOrigin = c.nodeWide;
    if (c.group) {
      GroupSettings group;
      group.name = "R50";
      group.showTicOrigin = true;
      node.ctx.settings.groups.push_back(group);
    }
    SeenList seen;
    EntryList entries;
    DescStore store(SystemEnv(), node.dir.path());
    ASSERT_TRUE(node.ScanInto(seen, entries, store).ok());
    ASSERT_EQ(FileCount(entries), 1);
    bool found = false;
    EXPECT_EQ(Loaded(store, EntryAt(entries, 0).descRef, found), c.lines) << int{c.view} << c.nodeWide << c.group;
    EXPECT_EQ(found, c.kept);
    if (!c.kept) continue;
    // Read again, as when the kept lines are lost: in a plain list only the
    // addresses count.
    DescList loaded, again;
    store.Load(EntryAt(entries, 0).descRef, loaded);
    std::unique_ptr<Folder> tics;
    ASSERT_TRUE(SystemEnv().OpenFolder(node.ctx.paths.ticPath, &tics).ok());
    RunContext showing = node.ctx;
    showing.settings.showTicOrigin = c.nodeWide || c.group;
    ASSERT_TRUE(CollectDescriptions(showing, *tics, "A.TIC", again).ok());
    for (std::int64_t k = c.view == 0 ? 1 : 0; k < DescCount(loaded); ++k) {
      EXPECT_EQ(DescLineAt(again, k).text, DescLineAt(loaded, k).text);
      EXPECT_EQ(DescLineAt(again, k).addresses, DescLineAt(loaded, k).addresses);
    }
    EXPECT_EQ(DescCount(again), DescCount(loaded));
  }
}

}  // namespace
}  // namespace fileroll
