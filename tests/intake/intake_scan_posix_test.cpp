// Intake cases that need POSIX file names: names that differ only in case,
// names with line-end bytes, and the system's own error texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "intake/desc_store.h"
#include "intake/seen_list.h"
#include "intake/tic_scan.h"
#include "fake_env.h"
#include "intake_node.h"
#include "platform/file_lookup.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::Lines;
using testing::MakeDir;
using testing::Node;
using testing::TempDir;
using testing::TicNames;
using testing::WriteFile;

TEST(TicScan, WithoutDupesEveryRunJudgesAfreshAndNoListIsMade) {
  Node node;
  node.ctx.settings.useSeenList = false;
  node.Announce("A.TIC", "A.ZIP");
  node.Announce("A.tic", "A.ZIP");  // same base name: both listed
  EXPECT_EQ(node.Scan().entries.size(), 2u);
  EXPECT_EQ(node.Scan().entries.size(), 2u);
  EXPECT_FALSE(FileExists(node.Dup()));
}

TEST(TicScan, ANameRecordedInThisRunIsSeenByLaterTics) {
  Node node;
  node.Announce("A.TIC", "A.ZIP");
  node.Announce("A.tic", "B.ZIP");  // base name A again, taken after A.TIC
  const auto result = node.Scan();
  EXPECT_EQ(TicNames(result.entries), (std::vector<std::string>{"A.TIC"}));
  EXPECT_EQ(result.recorded, "A\r\n");
}

TEST(TicScan, ASeenListThatCannotBeOpenedFailsTheScan) {
  Node node;
  MakeDir(node.Dup());
  node.Announce("A.TIC", "A.ZIP");
  const auto result = node.Scan();
  EXPECT_EQ(result.status.message(), node.Dup() + ": Is a directory");
  EXPECT_TRUE(result.entries.empty());
}

TEST(TicScan, TicsMatchInAnyCaseAndAreTakenInByteOrder) {
  Node node;
  for (const char* name : {"b.tic", "A.TIC", "a.Tic", "\xC0.tic", "Z.tIC", "1.TIC"}) {
    node.Announce(name, "F.ZIP");
    // Distinct base names, so none is seen because of another.
  }
  for (const char* name : {".tic", ".TIC", "x.tic.bak", "xtic", "d.tix", "e.ti"}) {
    node.Announce(name, "F.ZIP");
  }
  const auto result = node.Scan();
  EXPECT_EQ(TicNames(result.entries),
            (std::vector<std::string>{"1.TIC", "A.TIC", "Z.tIC", "a.Tic", "b.tic", "\xC0.tic"}));
  EXPECT_EQ(result.recorded, "1\r\nA\r\nZ\r\na\r\nb\r\n\xC0\r\n");
}

TEST(TicScan, TheAnnouncedFileIsFoundIgnoringCaseWhenTheExactNameIsMissing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::size_t>> files;  // name, length
    std::vector<std::string> folders;
    std::int64_t size;  // -9: missing
  };
  const Case cases[] = {
      {"exact name", {{"NODEDIFF.Z12", 4}}, {}, 4},
      {"lower case on disk", {{"nodediff.z12", 5}}, {}, 5},
      {"exact name wins", {{"nodediff.z12", 5}, {"NODEDIFF.Z12", 6}}, {}, 6},
      {"byte-wise smallest of several", {{"nodediff.Z12", 7}, {"NodeDiff.z12", 8}}, {}, 8},
      {"an exact name that is a folder counts as missing", {{"nodediff.z12", 5}}, {"NODEDIFF.Z12"}, -9},
      {"a folder is no file", {}, {"nodediff.z12"}, -9},
      {"no such file", {{"NODEDIFF.Z1", 1}}, {}, -9},
  };
  for (const Case& c : cases) {
    Node node;
    node.ctx.settings.showMissing = true;
    node.ctx.settings.holdMissing = false;
    node.Tic("NODEDIFF.TIC", Lines({"Area NET", "File nodediff.z12", "Size -9"}));
    for (const auto& [name, length] : c.files) WriteFile(node.dir / "files/" + name, std::string(length, 'x'));
    for (const std::string& folder : c.folders) MakeDir(node.dir / "files/" + folder);
    const auto result = node.Scan();
    ASSERT_EQ(result.entries.size(), 1u) << c.what;
    EXPECT_EQ(result.entries[0].size, c.size) << c.what;
    EXPECT_EQ(result.entries[0].fileName, "NODEDIFF.Z12") << c.what;
  }
}

TEST(TicScan, WithLongNamesTheTicsOwnNameIsLookedUpFirstAndShownAsOnDisk) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // besides the Area line
    std::vector<std::string> files;  // each holding its name
    std::string shown;               // empty: not admitted
  };
  const std::string kernel = "linux-kernel-6.12.tar.xz";
  const Case cases[] = {
      {"an 8.3 name", {"File NODEDIFF.A21"}, {"NODEDIFF.A21"}, "NODEDIFF.A21"},
      {"a lower-case name on disk", {"File FSXINFO.ZIP"}, {"fsxinfo.zip"}, "fsxinfo.zip"},
      {"stored under the long name", {"File LINUXK~1.XZ", "Lfile " + kernel}, {kernel}, kernel},
      {"stored under the 8.3 name", {"File LINUXK~1.XZ", "Lfile " + kernel}, {"LINUXK~1.XZ"}, "LINUXK~1.XZ"},
      {"the long name before the 8.3 one", {"File LINUXK~1.XZ", "Lfile " + kernel}, {"LINUXK~1.XZ", kernel}, kernel},
      {"the long name ignoring case", {"File L.XZ", "LFILE Linux-Kernel-6.12.TAR.XZ"}, {kernel}, kernel},
      {"the 8.3 name ignoring case", {"File linuxk~1.xz", "Lfile " + kernel}, {"LINUXK~1.XZ"}, "LINUXK~1.XZ"},
      {"Fullname without Lfile", {"File X.ZIP", "Fullname Some Long Name.zip"}, {"Some Long Name.zip"},
       "Some Long Name.zip"},
      {"Lfile before Fullname", {"Lfile a.tar.gz", "Fullname b.tar.gz", "File X.ZIP"}, {"a.tar.gz", "b.tar.gz"},
       "a.tar.gz"},
      {"the whole FILE value", {"File   my file.zip  "}, {"my file.zip"}, "my file.zip"},
      {"neither found: shown as the TIC writes it", {"Lfile Not-Here.tar.gz", "File NOTHERE.TGZ", "Size 42"}, {},
       "Not-Here.tar.gz"},
      {"an unsafe long name is never opened", {"Lfile ../SECRET", "File F.ZIP"}, {"F.ZIP"}, "F.ZIP"},
      {"no FILE line: not admitted", {"Lfile " + kernel}, {kernel}, ""},
  };
  for (const Case& c : cases) {
    Node node;
    node.ctx.settings.longNames = true;
    node.ctx.settings.showMissing = true;
    node.ctx.settings.holdMissing = false;
    std::string tic = Lines({"Area NET"});
    for (const std::string& line : c.lines) tic += Lines({line});
    node.Tic("T.TIC", tic);
    WriteFile(node.dir / "SECRET", "a secret");
    for (const std::string& name : c.files) WriteFile(node.dir / "files/" + name, name);
    const auto result = node.Scan();
    ASSERT_EQ(result.entries.size(), c.shown.empty() ? 0u : 1u) << c.what;
    if (c.shown.empty()) continue;
    EXPECT_EQ(result.entries[0].fileName, c.shown) << c.what;
    const bool onDisk = c.files.size() > 0;
    EXPECT_EQ(result.entries[0].size, onDisk ? static_cast<std::int64_t>(c.shown.size()) : 42) << c.what;
  }
}

// A look-up in a folder of the real file system; nothing for a name that is
// absent. `found` is the name on disk of the last file measured.
struct LookupIn {
  explicit LookupIn(const std::string& path) {
    EXPECT_TRUE(SystemEnv().OpenFolder(path, &folder).ok());
    lookup = std::make_unique<FolderLookup>(*folder, path);
  }
  std::optional<std::int64_t> Length(const std::string& name) {
    std::int64_t length = 0;
    const Status status = lookup->Length(name, &length, &found);
    EXPECT_TRUE(status.ok() || status.IsAbsent()) << status.message();
    return status.ok() ? std::optional<std::int64_t>(length) : std::nullopt;
  }
  std::unique_ptr<Folder> folder;
  std::unique_ptr<FolderLookup> lookup;
  std::string found;
};

TEST(FolderLookup, ListsTheFolderOnlyOnceAndOnlyForAMissingName) {
  TempDir dir;
  WriteFile(dir / "EXACT", "1");
  WriteFile(dir / "lower", "22");
  LookupIn lookup(dir.path());
  EXPECT_EQ(lookup.Length("EXACT"), 1);
  EXPECT_EQ(lookup.found, "EXACT");
  EXPECT_FALSE(lookup.lookup->Indexed());
  EXPECT_EQ(lookup.Length("LOWER"), 2);
  EXPECT_EQ(lookup.found, "lower");
  EXPECT_TRUE(lookup.lookup->Indexed());
  WriteFile(dir / "late", "333");  // not in the listing taken before
  EXPECT_EQ(lookup.Length("LATE"), std::nullopt);
  EXPECT_EQ(lookup.found, "lower");  // a name not found leaves it
  EXPECT_EQ(lookup.Length("late"), 3);  // an exact name is always looked at
  EXPECT_EQ(lookup.found, "late");
}

// The listing is taken once: when it fails, every name that needs it fails
// with its status and the folder is not listed again; an exact name is
// still found.
TEST(FolderLookup, AListingThatFailedIsToldToEveryNameThatNeedsIt) {
  testing::FakeEnv env;
  env.MakeFolder("/files");
  env.WriteFile("/files/EXACT", "1");
  env.WriteFile("/files/lower", "22");
  std::unique_ptr<Folder> folder;
  ASSERT_TRUE(env.OpenFolder("/files/", &folder).ok());
  FolderLookup lookup(*folder, "/files/");
  const std::size_t before = env.calls().size();
  env.FailCall(before + 2, EIO);  // the listing, after the exact LOWER is missed
  std::int64_t length = 0;
  for (int round = 0; round < 2; ++round) {
    const Status failed = lookup.Length("LOWER", &length);
    EXPECT_FALSE(failed.ok() || failed.IsAbsent()) << round;
    EXPECT_NE(failed.message().find("/files/"), std::string::npos) << failed.message();
    ASSERT_TRUE(lookup.Length("EXACT", &length).ok());
    EXPECT_EQ(length, 1);
  }
  std::size_t listings = 0;
  for (std::size_t n = before; n < env.calls().size(); ++n) {
    listings += env.calls()[n].kind == testing::FakeEnv::CallKind::kFolderList;
  }
  EXPECT_EQ(listings, 1u);
}

TEST(FolderLookup, TakesTheByteWiseSmallestOfManyNamesEqualIgnoringCase) {
  TempDir dir;
  const auto numbered = [](std::string name, int i) { return name.append(std::to_string(i)); };
  // Enough names that runs of equal and of merely colliding ones meet.
  for (int i = 0; i < 300; ++i) WriteFile(dir / numbered("f", i), std::string(i % 7, 'x'));
  for (const auto& [name, length] : {std::pair{"mIXED", 1}, {"Mixed", 2}, {"MIXEd", 3}, {"mixed", 4}}) {
    WriteFile(dir / name, std::string(length, 'x'));
  }
  WriteFile(dir / "\xE0", "1");
  LookupIn lookup(dir.path());
  EXPECT_EQ(lookup.Length("MIXED"), 3);
  EXPECT_EQ(lookup.found, "MIXEd");
  EXPECT_EQ(lookup.Length("Mixed"), 2);  // the exact name before any other
  EXPECT_EQ(lookup.found, "Mixed");
  EXPECT_EQ(lookup.Length("\xC0"), std::nullopt);  // only ASCII letters have a case
  for (int i = 0; i < 300; ++i) ASSERT_EQ(lookup.Length(numbered("F", i)), i % 7) << i;
}

// A node of a few thousand TICs in every state a TIC can be in: shown with
// its descriptions, its file in another case on disk, held for a file not
// there yet, in a hidden area, reported before, a second TIC of a base name
// recorded earlier in the run, without an area, and a folder, a FIFO or a
// dangling link where a TIC should be.
void MakeBusyNode(Node& node) {
  node.ctx.settings.showMissing = true;
  node.ctx.settings.holdMissing = true;
  WriteFile(node.dir / "exe/dontshow.fch", "HIDDEN\r\n");
  std::string seen;
  for (int i = 0; i < 3000; ++i) {
    char base[8];
    std::snprintf(base, sizeof base, "T%04d", i);
    const std::string tic = std::string(base) + ".TIC";
    const std::string file = std::string(base) + ".ZIP";
    const std::string area = i % 10 == 6 ? "HIDDEN" : "AREA" + std::to_string(i % 7);
    std::string text = Lines({"Area " + area, "File " + file, "Size " + std::to_string(i)});
    for (int k = 0; k < i % 4; ++k) text += Lines({"LDesc line " + std::to_string(k) + " of " + base});
    if (i % 5 == 0) text += Lines({"Desc short " + std::string(base)});
    if (i % 3 == 0) text += Lines({"Origin 2:5020/" + std::to_string(i)});
    if (i % 4 == 0) text += Lines({"From 2:5020/" + std::to_string(i % 17)});
    switch (i % 10) {
      case 5:  // held: its file is not there
        node.Tic(tic, text);
        break;
      case 7:  // a second TIC of the same base name, passed over
        node.Tic(tic, text);
        node.Tic(std::string(base) + ".tic", Lines({"Area OTHER", "File OTHER.ZIP"}));
        WriteFile(node.dir / "files/" + file, "data");
        break;
      case 8:
        seen += std::string(base) + "\r\n";
        node.Announce(tic, file);
        break;
      case 9:
        if (i % 40 == 9) {
          MakeDir(node.dir / "tic/" + tic);
        } else if (i % 40 == 19) {
          ASSERT_EQ(mkfifo((node.dir / "tic/" + tic).c_str(), 0644), 0);
        } else if (i % 40 == 29) {
          std::filesystem::create_symlink("nowhere", node.dir / "tic/" + tic);
        } else {
          node.Tic(tic, Lines({"File " + file}));
        }
        break;
      default:
        node.Tic(tic, text);
        std::string onDisk = file;
        if (i % 4 == 1) onDisk[0] = 't';  // found ignoring case
        WriteFile(node.dir / "files/" + onDisk, std::string(static_cast<std::size_t>(i % 13), 'x'));
    }
  }
  WriteFile(node.Dup(), seen);
}

struct TakenIn {
  Status status;
  std::vector<std::string> entries;  // every field of each, and its description lines
  std::string recorded;
};

// The scan on `readers` threads, from the same seen-list each time (nothing
// is committed). Descriptions beyond a few kilobytes go to the scratch file.
TakenIn TakeIn(Node& node, unsigned readers) {
  node.ctx.readers = readers;
  SeenList seen;
  EntryList entries;
  DescStore descriptions(SystemEnv(), node.dir.path(), 4096);
  TakenIn taken;
  taken.status = node.ScanInto(seen, entries, descriptions);
  for (const FileEntry& e : entries.records()) {
    std::string shown = e.ticName + " " + e.fileName + " " + e.area + " " + std::to_string(e.size);
    DescList lines;
    if (!descriptions.Load(e.descRef, lines)) shown += " | not kept";
    for (const DescLine& line : lines.records()) shown += " | " + line.text;
    taken.entries.push_back(shown);
  }
  taken.recorded = seen.Pending();
  return taken;
}

TEST(TicScan, SeveralThreadsTakeInWhatOneThreadDoes) {
  Node node;
  MakeBusyNode(node);
  const TakenIn one = TakeIn(node, 1);
  ASSERT_TRUE(one.status.ok()) << one.status.message();
  ASSERT_GT(one.entries.size(), 1000u);
  for (const unsigned readers : {2u, 5u}) {
    const TakenIn several = TakeIn(node, readers);
    EXPECT_TRUE(several.status.ok()) << several.status.message();
    EXPECT_EQ(several.entries, one.entries) << readers << " threads";
    EXPECT_EQ(several.recorded, one.recorded) << readers << " threads";
  }
  // The addresses, kept when a report shows them, likewise.
  node.ctx.settings.showTicOrigin = true;
  const TakenIn addressed = TakeIn(node, 1);
  EXPECT_NE(addressed.entries, one.entries);
  EXPECT_EQ(TakeIn(node, 5).entries, addressed.entries);
  node.ctx.settings.showTicOrigin = false;

  // A TIC that cannot be read fails the scan; the first in byte order is
  // the one told, however the threads meet them. One whose base name was
  // recorded before is not even opened by one thread: nor does it fail the
  // scan on several.
  std::filesystem::create_symlink("T2990.tic", node.dir / "tic/T2990.tic");  // after T2990.TIC
  EXPECT_TRUE(TakeIn(node, 5).status.ok());
  for (const char* loop : {"T2500.TIC", "T0100.TIC"}) {
    std::filesystem::remove(node.dir / "tic/" + loop);
    std::filesystem::create_symlink(loop, node.dir / "tic/" + loop);
  }
  const std::string failure = node.dir / "tic/T0100.TIC: Too many levels of symbolic links";
  EXPECT_EQ(TakeIn(node, 1).status.message(), failure);
  EXPECT_EQ(TakeIn(node, 5).status.message(), failure);
}

TEST(TicScan, ATicWhoseNameTheSeenListCouldNotHoldIsSkippedEntirely) {
  Node node;
  for (const std::string name : {"a\rb.tic", "a\nb.tic", "a\x1A" "b.tic"}) node.Announce(name, "F.ZIP");
  const auto result = node.Scan();
  EXPECT_TRUE(result.entries.empty());
  EXPECT_EQ(result.recorded, "");
  EXPECT_FALSE(FileExists(node.Dup()));  // not even checked
}

}  // namespace
}  // namespace fileroll
