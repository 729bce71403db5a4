/*
 * Each scan test writes TIC files and the files they name into a temporary node, scans it, and
 * compares the entries admitted, the base names recorded and the seen-list left on disk. Settings
 * and files must be in place before the scan. Scan writes the recorded names to the list, so a
 * second Scan on the same node acts as a later run, while ScanInto leaves the commit to its
 * caller. The two tests of line parsing need no node: they feed lines straight to the parsing
 * functions and look at the collected fields.
 */
#include "intake/tic_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "intake_node.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::Lines;
using testing::MakeDir;
using testing::Node;
using testing::ReadFile;
using testing::TicNames;
using testing::WriteFile;

TEST(TicScan, OutcomeTable) {
  struct Case {
    const char* what;
    bool filePresent;
    const char* sizeLine;  // nullptr: none
    bool showMissing, holdMissing;
    bool added;
    // Compared only when added is true; the 0 in the other rows is a filler.
    std::int64_t size;
    bool recorded;
  };
  // A file that is present gives its own length, 3 for "abc", whatever the size line says. For a
  // missing one the size line must parse as a 32-bit value: $FFFFFFFF wraps to -1, while
  // 4294967296 is one too large and keeps the TIC out. A TIC kept out is not recorded either, so a
  // later run can still take it in.
  const Case cases[] = {
      {"present, size line ignored", true, "SIZE 999", false, true, true, 3, true},
      {"present, no size line", true, nullptr, true, false, true, 3, true},
      {"missing, no size line", false, nullptr, true, false, false, 0, false},
      {"missing, not shown", false, "SIZE 42", false, false, false, 0, false},
      {"missing, size not a number", false, "SIZE 1E3", true, false, false, 0, false},
      {"missing, held", false, "SIZE 42", true, true, false, 0, false},
      {"missing, shown with its size", false, "SIZE 42", true, false, true, 42, true},
      {"missing, negative size", false, "SIZE -5", true, false, true, -5, true},
      {"missing, 32-bit hex size", false, "SIZE $FFFFFFFF", true, false, true, -1, true},
      {"missing, size beyond 32 bits", false, "SIZE 4294967296", true, false, false, 0, false},
  };
  for (const Case& c : cases) {
    // A fresh node for each row: the first row records T, and on a shared node that would make
    // every later T.TIC count as seen.
    Node node;
    node.ctx.settings.showMissing = c.showMissing;
    node.ctx.settings.holdMissing = c.holdMissing;
    std::string tic = Lines({"AREA TEST", "FILE F.ZIP"});
    if (c.sizeLine) tic += Lines({c.sizeLine});
    node.Tic("T.TIC", tic);
    if (c.filePresent) WriteFile(node.dir / "files/F.ZIP", "abc");
    const auto result = node.Scan();
    EXPECT_TRUE(result.status.ok()) << result.status.message();
    ASSERT_EQ(result.entries.size(), c.added ? 1u : 0u) << c.what;
    if (c.added) {
      const FileEntry& e = result.entries[0];
      EXPECT_EQ(e.size, c.size) << c.what;
      EXPECT_EQ(e.ticName, "T.TIC");
      EXPECT_EQ(e.fileName, "F.ZIP");
      EXPECT_EQ(e.area, "TEST");
    }
    EXPECT_EQ(result.recorded, c.recorded ? "T\r\n" : "") << c.what;
    EXPECT_EQ(ReadFile(node.Dup()), c.recorded ? "T\r\n" : "") << c.what;
  }
}

TEST(TicScan, KeysCountOnlyAloneInTheFirstFiveCharacters) {
  struct Case {
    std::string line;
    bool haveArea;
    std::string area;
  };
  // The key is judged on the first five characters. " AREAXYZ" gives " AREA", a key, and the value
  // starts at the sixth character, XYZ; "AREAXYZ" gives "AREAX" and "  area" gives "  are", which
  // are none. The value is the first word after the key, in upper case and cut to 80 characters. A
  // key with nothing after it still sets haveArea, with an empty area.
  const Case cases[] = {
      {"area my.echo", true, "MY.ECHO"},
      {" area my.echo", true, "MY.ECHO"},
      {"  area my.echo", false, ""},          // two blanks: not a key
      {" AREAXYZ", true, "XYZ"},              // after one blank the value may touch the key
      {"AREAXYZ", false, ""},
      {"AREADESC Files of the echo", false, ""},
      {"AREA\tX", false, ""},                  // a tab does not end the key
      {"AREA MY.FILES extra words", true, "MY.FILES"},
      {"AREA     spaced", true, "SPACED"},
      {"AREA", true, ""},
      {"AREA   ", true, ""},
      {"AREA \x8F\xA8\xE0x", true, "\x8F\xA8\xE0X"},  // only ASCII letters change case
      {"AREA " + std::string(100, 'a'), true, std::string(80, 'A')},
  };
  for (const Case& c : cases) {
    TicFields fields;
    ApplyTicLine(fields, c.line);
    EXPECT_EQ(fields.haveArea, c.haveArea) << c.line;
    EXPECT_EQ(fields.area, c.area) << c.line;
    EXPECT_FALSE(fields.haveFile);
  }

  // One TicFields takes the lines in turn, so a later line overwrites an earlier one with the same
  // key. The size stays text at this stage, cut to its first word.
  TicFields fields;
  for (const char* line : {"FILES X.ZIP", "File first.zip", "file  second.zip", "Size 12 bytes",
                           "AREA ONE", "AREA TWO"}) {
    ApplyTicLine(fields, line);
  }
  EXPECT_EQ(fields.fileName, "SECOND.ZIP");  // the last FILE line wins; FILES is none
  EXPECT_EQ(fields.sizeText, "12");
  EXPECT_TRUE(fields.haveSize);
  EXPECT_EQ(fields.area, "TWO");

  TicFields longName;  // the whole first word, not cut to 12
  ApplyTicLine(longName, "FILE a_long_file_name.tar.gz");
  EXPECT_EQ(longName.fileName, "A_LONG_FILE_NAME.TAR.GZ");
}

TEST(TicScan, CaseKeptValuesComeFromTheirKeywordsAsFirstWord) {
  TicFields fields;
  for (const char* line : {"Lfile first.tar.gz", "  LFILE  Second Name.tar.gz  ", "LFILES x", "Fullname  full.zip ",
                           "File  8 3.ZIP ", "AREA NET", "FILES x"}) {
    // Both functions see every line and fill different fields. ApplyCaseKeptLine accepts more than
    // one leading blank and keeps the rest of the line with inner blanks, trimmed at both ends, so
    // "File  8 3.ZIP " yields "8" from the one and "8 3.ZIP" from the other.
    ApplyTicLine(fields, line);
    ApplyCaseKeptLine(fields, line);
  }
  EXPECT_EQ(fields.lfile, "Second Name.tar.gz");  // the last line wins
  EXPECT_EQ(fields.fullname, "full.zip");
  EXPECT_EQ(fields.fileWhole, "8 3.ZIP");
  EXPECT_EQ(fields.fileName, "8");  // the FILE line ApplyTicLine takes
  EXPECT_EQ(fields.area, "NET");
  // Emptying one field after another shows the order of preference: Lfile, Fullname, then the
  // whole FILE value. An empty field counts as not given.
  EXPECT_EQ(OwnFileName(fields), "Second Name.tar.gz");
  fields.lfile.clear();
  EXPECT_EQ(OwnFileName(fields), "full.zip");
  fields.fullname.clear();
  EXPECT_EQ(OwnFileName(fields), "8 3.ZIP");
}

TEST(TicScan, ATicWithoutAreaOrFileIsSkippedUnrecorded) {
  Node node;
  // The file is there, so NOAREA.TIC can only be passed over for its missing area.
  WriteFile(node.dir / "files/F.ZIP", "abc");
  node.Tic("NOAREA.TIC", Lines({"File F.ZIP"}));
  node.Tic("NOFILE.TIC", Lines({"Area A"}));
  node.Tic("DESCONLY.TIC", Lines({"AreaDesc A", "Files F.ZIP"}));
  MakeDir(node.dir / "tic/FOLDER.TIC");  // listed, but reads as no lines
  const auto result = node.Scan();
  EXPECT_TRUE(result.entries.empty());
  EXPECT_EQ(result.recorded, "");
  EXPECT_TRUE(FileExists(node.Dup()));  // the seen-list checks did run
}

TEST(TicScan, ATicOnTheSeenListIsSkipped) {
  Node node;
  WriteFile(node.Dup(), "NODEDIFF\r\nTRAIL \r\nlower\r\n");
  node.Announce("NODEDIFF.TIC", "NODEDIFF.Z12");
  node.Announce("TRAIL.TIC", "TRAIL.ZIP");  // "TRAIL " is another name
  node.Announce("LOWER.TIC", "LOWER.ZIP");  // case matters
  const auto result = node.Scan();
  EXPECT_EQ(TicNames(result.entries), (std::vector<std::string>{"LOWER.TIC", "TRAIL.TIC"}));
  // The old lines stay as they were and new names follow in the order the TICs were taken, which
  // is byte order.
  EXPECT_EQ(ReadFile(node.Dup()), "NODEDIFF\r\nTRAIL \r\nlower\r\nLOWER\r\nTRAIL\r\n");
  // The next run finds them all seen and adds nothing.
  const auto again = node.Scan();
  EXPECT_TRUE(again.entries.empty());
  EXPECT_EQ(again.recorded, "");
}

TEST(TicScan, AHeldTicIsListedWithItsLengthOnceItsFileArrives) {
  Node node;
  // holdMissing keeps the node's default, which has to be on here: with it off, this TIC would be
  // listed at once with size 100.
  node.ctx.settings.showMissing = true;
  node.Tic("LATE.TIC", Lines({"Area A", "File LATE.ZIP", "Size 100"}));
  const auto held = node.Scan();
  EXPECT_TRUE(held.entries.empty());
  // Leaving the name unrecorded is what lets the second scan judge this TIC again.
  EXPECT_EQ(ReadFile(node.Dup()), "");

  WriteFile(node.dir / "files/LATE.ZIP", "12345");
  const auto arrived = node.Scan();
  ASSERT_EQ(arrived.entries.size(), 1u);
  EXPECT_EQ(arrived.entries[0].size, 5);
  EXPECT_EQ(ReadFile(node.Dup()), "LATE\r\n");
}

TEST(TicScan, HiddenAreasAreRecordedButNotListed) {
  struct Case {
    const char* what;
    const char* dontshow;  // nullptr: no list
    std::string area;
    bool hidden;
  };
  // The first word of each list line is compared with the area, ignoring case. A blank line has an
  // empty first word and so matches an empty area.
  const Case cases[] = {
      {"first word, any case", "  hidden.echo  is not shown\r\n", "HIDDEN.ECHO", true},
      {"other areas shown", "HIDDEN\r\n", "SHOWN", false},
      {"only the first word counts", "ONE TWO\r\n", "TWO", false},
      {"no list hides nothing", nullptr, "ANY", false},
      {"an empty line hides the empty area", "X\r\n\r\n", "", true},
      {"a blank line hides it too", "   \r\n", "", true},
      {"no empty line, empty area shown", "X\r\n", "", false},
  };
  for (const Case& c : cases) {
    Node node;
    if (c.dontshow) WriteFile(node.dir / "exe/dontshow.fch", c.dontshow);
    node.Tic("T.TIC", Lines({"Area " + c.area, "File F.ZIP"}));
    WriteFile(node.dir / "files/F.ZIP", "abc");
    const auto result = node.Scan();
    EXPECT_EQ(result.entries.size(), c.hidden ? 0u : 1u) << c.what;
    EXPECT_EQ(result.recorded, "T\r\n") << c.what;  // recorded either way
  }

  // Taking the area off the list later does not bring the TIC back.
  Node node;
  WriteFile(node.dir / "exe/dontshow.fch", "AREA\r\n");
  node.Announce("T.TIC", "F.ZIP");
  EXPECT_TRUE(node.Scan().entries.empty());
  std::filesystem::remove(node.dir / "exe/dontshow.fch");
  // The area is no longer hidden, but T was recorded by the first scan and is now skipped as seen.
  EXPECT_TRUE(node.Scan().entries.empty());
}

TEST(TicScan, TheSeenListIsOpenedAtTheFirstCheckOnly) {
  Node node;
  // A name without the .tic ending is never checked against the seen-list, so the list is not even
  // created.
  WriteFile(node.dir / "tic/README.TXT", "not a TIC");
  const auto result = node.Scan();
  EXPECT_TRUE(result.status.ok()) << result.status.message();
  EXPECT_FALSE(FileExists(node.Dup()));

  Node missingFolder;  // a TIC folder that does not exist fails the scan
  missingFolder.ctx.paths.ticPath = missingFolder.dir / "none/";
  EXPECT_EQ(missingFolder.Scan().status.message(), missingFolder.dir / "none/: No such file or directory");
  EXPECT_FALSE(FileExists(missingFolder.Dup()));
}

TEST(TicScan, ALockedSeenListStopsTheScanAndChangesNothing) {
  Node node;
  WriteFile(node.Dup(), "OLD\r\n");
  node.Announce("A.TIC", "A.ZIP");
  // Holds the lock until the test ends. The lock must also work between two SeenList objects of
  // one process.
  SeenList otherRun;
  ASSERT_TRUE(otherRun.Open(*node.ctx.env, node.Dup()).ok());
  SeenList seen;
  EntryList entries;
  DescStore descriptions(*node.ctx.env, node.dir / "");
  // ScanInto instead of Scan, so that the test itself can commit after the failure and show that
  // nothing is written.
  const Status status = node.ScanInto(seen, entries, descriptions);
  EXPECT_TRUE(status.IsLocked());
  EXPECT_EQ(status.message(), node.Dup() + ": locked by another run");
  EXPECT_EQ(FileCount(entries), 0);
  EXPECT_TRUE(seen.Commit().ok());
  EXPECT_EQ(ReadFile(node.Dup()), "OLD\r\n");
}

TEST(TicScan, LongNamesAreKeptWhole) {
  Node node;
  const std::string tic = "a-rather-long-name-of-a-tic-file.tic";
  node.Tic(tic, Lines({"Area A", "File a_long_file_name_with_many_chars.tar.gz"}));
  // On disk in lower case, while the entry shows the name in upper case as ApplyTicLine stores it:
  // the look-up ignores case.
  WriteFile(node.dir / "files/a_long_file_name_with_many_chars.tar.gz", "1234");
  const auto result = node.Scan();
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].ticName, tic);
  EXPECT_EQ(result.entries[0].fileName, "A_LONG_FILE_NAME_WITH_MANY_CHARS.TAR.GZ");
  EXPECT_EQ(result.entries[0].size, 4);
  EXPECT_EQ(result.recorded, "a-rather-long-name-of-a-tic-file\r\n");
}

TEST(TicScan, SizesBeyond32BitsAreKept) {
  Node node;
  node.Tic("BIG.TIC", Lines({"Area A", "File BIG.ISO", "Size 1"}));
  WriteFile(node.dir / "files/BIG.ISO", "");
  std::filesystem::resize_file(node.dir / "files/BIG.ISO", 5LL << 30);  // sparse
  const auto result = node.Scan();
  ASSERT_EQ(result.entries.size(), 1u);
  // 5 GiB is 5368709120; cut to 32 bits it would come out as 1073741824.
  EXPECT_EQ(result.entries[0].size, 5LL << 30);
}

TEST(TicScan, HostileFileValuesAreNeverOpened) {
  // Each of these would reach a real file of 100 bytes if it were opened.
  const std::string values[] = {"../SECRET", "SUB/X", "SUB\\X", ".", "..", "", std::string("A\0B", 3)};
  for (const std::string& value : values) {
    Node node;
    node.ctx.settings.showMissing = true;
    node.ctx.settings.holdMissing = false;
    WriteFile(node.dir / "SECRET", std::string(100, 's'));
    WriteFile(node.dir / "files/SUB/X", std::string(100, 's'));
    // Here the backslash is part of the file name where the system allows it, so this is a
    // different file from SUB/X.
    WriteFile(node.dir / "files/SUB\\X", std::string(100, 's'));
    WriteFile(node.dir / "files/A", std::string(100, 's'));
    node.Tic("T.TIC", Lines({"Area A", "File " + value, "Size 7"}));
    const auto result = node.Scan();
    ASSERT_EQ(result.entries.size(), 1u) << value;
    // The TIC is still admitted, since missing files are shown and not held; 100 instead of 7
    // would mean that a file had been measured.
    EXPECT_EQ(result.entries[0].size, 7) << value;  // counted as missing
  }
}

TEST(TicScan, NothingAdmittedLeavesAnEmptyList) {
  Node node;
  // A TIC folder without TICs is a success, unlike a folder that does not exist.
  const auto result = node.Scan();
  EXPECT_TRUE(result.status.ok()) << result.status.message();
  EXPECT_TRUE(result.entries.empty());
}

}  // namespace
}  // namespace fileroll
