#include "intake/seen_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "intake/name_set.h"
#include "platform/line_reader.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Numbered("N", i) trips a false -Wrestrict in GCC 12.
std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

TEST(SeenList, OpenCreatesAMissingListEmpty) {
  TempDir dir;
  SeenList seen;
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup").ok());
  EXPECT_TRUE(seen.IsOpen());
  EXPECT_TRUE(FileExists(dir / "fileroll.dup"));
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "");
  EXPECT_FALSE(seen.Contains(""));
}

TEST(SeenList, KeepsOnlyTheWantedLinesWhenAsked) {
  TempDir dir;
  WriteFile(dir / "fileroll.dup", "OLD1\r\nWANTED\r\nOLD2\r\nwanted \r\n");
  NameSet only;
  for (const char* name : {"WANTED", "wanted", "NEW"}) only.Insert(name);
  SeenList seen;
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup", &only).ok());
  EXPECT_TRUE(seen.Contains("WANTED"));
  EXPECT_FALSE(seen.Contains("wanted"));  // the line has a blank after it
  EXPECT_FALSE(seen.Contains("NEW"));
  seen.Record("NEW");
  EXPECT_TRUE(seen.Contains("NEW"));
  ASSERT_TRUE(seen.Commit().ok());
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "OLD1\r\nWANTED\r\nOLD2\r\nwanted \r\nNEW\r\n");
}

// The names a run gathers are told by their place in its order, a name
// given twice at both places; a held one recorded adds nothing.
TEST(SeenList, EachGatheredNameIsToldByItsPlace) {
  TempDir dir;
  WriteFile(dir / "fileroll.dup", "OLD1\r\nWANTED\r\nTWICE\r\n");
  const std::vector<std::string> gathered = {"NEW", "TWICE", "WANTED", "wanted", "TWICE"};
  const bool held[] = {false, true, true, false, true};
  SeenList seen;
  const auto gather = [&](NameSet& names) {
    for (const std::string& name : gathered) names.Append(name);
  };
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup", gather, 3).ok());
  for (std::size_t k = 0; k < gathered.size(); ++k) {
    EXPECT_EQ(seen.HeldAt(k), held[k]) << k;
    EXPECT_EQ(seen.Contains(gathered[k]), held[k]) << k;
  }
  EXPECT_FALSE(seen.HeldAt(gathered.size()));
  EXPECT_FALSE(seen.Contains("OLD1"));  // not asked for
  seen.Record("WANTED");
  seen.Record("NEW");
  EXPECT_EQ(seen.Pending(), "NEW\r\n");
}

// A hub's list looked at on several threads, each a stretch of whole lines:
// whatever line ends and marks meet at a stretch's edge, the same lines are
// kept as one thread keeps.
TEST(SeenList, SeveralThreadsKeepTheLinesOneThreadKeeps) {
  TempDir dir;
  const char* const ends[] = {"\r\n", "\n", "\r", "\x1A", "\x1A\r\n", "\r\n\r\n", "\n\n"};
  std::string list;
  NameSet only;
  std::vector<std::string> asked;
  for (int i = 0; i < 4000; ++i) {
    std::string name = Numbered("N", i);
    if (i % 97 == 5) name.append(300, 'x');  // longer than a line is kept
    list += name;
    list += ends[i % 7];
    if (i % 3 == 0) {
      only.Insert(Numbered("N", i));
      asked.push_back(Numbered("N", i));
    }
    asked.push_back(Numbered("M", i));  // not in the list
  }
  only.Insert(std::string(255, 'N'));
  list += std::string(400, 'N');  // the last line, cut, without a line end
  asked.push_back(std::string(255, 'N'));
  WriteFile(dir / "fileroll.dup", list);

  std::vector<bool> kept;
  {
    SeenList one;
    ASSERT_TRUE(one.Open(SystemEnv(), dir / "fileroll.dup", &only, 1).ok());
    for (const std::string& name : asked) kept.push_back(one.Contains(name));
  }
  for (const unsigned threads : {2u, 3u, 7u}) {
    SeenList several;
    ASSERT_TRUE(several.Open(SystemEnv(), dir / "fileroll.dup", &only, threads).ok());
    for (std::size_t i = 0; i < asked.size(); ++i) {
      ASSERT_EQ(several.Contains(asked[i]), kept[i]) << asked[i] << ", " << threads << " threads";
    }
    several.Record("NEW");
    ASSERT_TRUE(several.Commit().ok());
    EXPECT_EQ(ReadFile(dir / "fileroll.dup"), list + "\r\nNEW\r\n");
    WriteFile(dir / "fileroll.dup", list);
  }
}

// A list of several windows, each window's edge falling inside a line end
// or a line of another kind: the windows keep, on any number of threads,
// the lines one thread reading the list from its start keeps.
TEST(SeenList, WindowEdgesInsideLineEndsKeepTheLinesOneThreadKeeps) {
  struct Edge {
    std::string bytes;
    std::size_t before;  // of `bytes` before the window's edge
  };
  const std::string longLine(300, 'L');
  const Edge edges[] = {
      {"A1\r\nB1\r\n", 3},                        // between CR and LF
      {"A2\rB2\r\n", 3},                           // just after a lone CR
      {"A3\nB3\r\n", 3},                           // just after an LF
      {"A4\x1A" "B4\r\n", 3},                       // just after a mark
      {"A5\r\n", 2},                               // just before the line end
      {longLine + "5\r\nB6\r\n", 100},            // inside a line cut to 255
      {"A7\r\nV" + std::string(2 * kSeenListWindow, 'W') + "\r\nB7\r\n", 4},  // a line over windows
  };
  std::string list;
  int filler = 0;
  NameSet only;
  std::vector<std::string> asked;
  const auto addLine = [&](const std::string& name) {
    list += name + "\r\n";
    only.Insert(name.substr(0, 255));
    asked.push_back(name.substr(0, 255));
  };
  // Lines up to `at` exactly (at least 40 bytes on), the last of them as
  // long as needed.
  const auto fillTo = [&](std::size_t at) {
    while (at - list.size() > 40) addLine(Numbered("F", filler++));
    std::string name = Numbered("P", filler++);
    name.resize(at - list.size() - 2, 'P');
    addLine(name);
  };
  for (std::size_t k = 0; k < std::size(edges); ++k) {
    const auto window = static_cast<std::size_t>(kSeenListWindow);
    fillTo(window * ((list.size() + 256) / window + 1) - edges[k].before);
    list += edges[k].bytes;
    for (const char* name : {"A", "B"}) {
      asked.push_back(Numbered(name, static_cast<int>(k) + 1));
      only.Insert(asked.back());
    }
  }
  // What a window starting inside a line or a line end would see.
  const std::string parts[] = {"",           "B", "1", longLine.substr(100, 200) + "5", std::string(255, 'W'),
                               "NOT THERE", longLine.substr(0, 255)};
  for (const std::string& name : parts) {
    only.Insert(name);
    asked.push_back(name);
  }
  addLine("LAST");
  TempDir dir;
  WriteFile(dir / "fileroll.dup", list);

  std::vector<bool> kept;
  SeenList one;
  ASSERT_TRUE(one.Open(SystemEnv(), dir / "fileroll.dup", &only, 1).ok());
  for (const std::string& name : asked) kept.push_back(one.Contains(name));
  one.Release();
  EXPECT_TRUE(one.Contains("B1") && one.Contains("A5") && one.Contains(longLine.substr(0, 255)));
  EXPECT_FALSE(one.Contains("") || one.Contains(std::string(255, 'W')) || one.Contains("NOT THERE"));
  for (const unsigned threads : {2u, 3u, 8u}) {
    SeenList several;
    ASSERT_TRUE(several.Open(SystemEnv(), dir / "fileroll.dup", &only, threads).ok());
    for (std::size_t i = 0; i < asked.size(); ++i) {
      ASSERT_EQ(several.Contains(asked[i]), kept[i]) << asked[i].substr(0, 20) << ", " << threads << " threads";
    }
  }
}

// The list's lines are read by a scan of their own, faster than the line
// reader every other file goes through: on lists of random line ends,
// marks, empty and long lines, over several windows, it keeps exactly the
// lines that reader gives.
TEST(SeenList, KeepsTheLinesTheLineReaderGives) {
  std::mt19937 random(20261229);
  for (int round = 0; round < 4; ++round) {
    std::string list;
    // Odd rounds are mostly line ends.
    const std::string pieces = round % 2 == 0 ? "abc\r\n\x1A" : "\r\n\x1A";
    while (list.size() < 3 * kSeenListWindow + 1000) {
      if (random() % 500 == 0) list.append(200 + random() % 200, 'L');  // a line cut to 255
      if (random() % 3 == 0) {  // eight bytes, as most lines of a hub's list are, some with a low or high byte
        std::string eight(8, 'A');
        for (char& c : eight) c = static_cast<char>('A' + random() % 26);
        if (random() % 8 == 0) eight[random() % 8] = random() % 2 == 0 ? '\x01' : '\xC4';
        list += eight;
      }
      list += pieces[random() % pieces.size()];
      if (random() % 4 == 0) list += static_cast<char>('a' + random() % 26);
    }
    NameSet only;
    std::set<std::string> lines;
    testing::StringFile file(list, 1000);
    LineReader reader(file, EndMark::kEndsLine);
    std::string_view line;
    while (reader.Next(line)) {
      lines.emplace(line);
      only.Insert(line);
    }
    // Names one byte longer than a line: most are not lines.
    std::vector<std::string> asked(lines.begin(), lines.end());
    for (const std::string& name : lines) {
      asked.push_back(name + "a");
      only.Insert(asked.back());
    }
    TempDir dir;
    WriteFile(dir / "fileroll.dup", list);
    for (const unsigned threads : {1u, 2u, 5u}) {
      SeenList seen;
      ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup", &only, threads).ok());
      for (const std::string& name : asked) {
        ASSERT_EQ(seen.Contains(name), lines.count(name) == 1)
            << name.substr(0, 20) << ", round " << round << ", " << threads << " threads";
      }
    }
  }
}

TEST(SeenList, MatchesWholeLinesByteForByte) {
  TempDir dir;
  WriteFile(dir / "fileroll.dup", "CRLF\r\nCR\rLF\nBLANK \r\nlower\r\n\r\n" + std::string(300, 'L') +
                                      "\r\nLAST\x1A" "AFTER\r\n");
  SeenList seen;
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup").ok());
  const std::pair<std::string, bool> cases[] = {
      {"CRLF", true},   {"CR", true},     {"LF", true},     {"BLANK ", true},
      {"BLANK", false},  // the blank is part of the line
      {"lower", true},  {"LOWER", false},  // case matters
      {"", true},        // the empty line
      {std::string(255, 'L'), true},  // of a longer line the first 255 characters count
      {std::string(300, 'L'), false},
      {"LAST", true},   {"AFTER", true},  // 0x1A ends a line, not the list
      {"CRL", false},
  };
  for (const auto& [name, seenIt] : cases) EXPECT_EQ(seen.Contains(name), seenIt) << name;
}

TEST(SeenList, RecordedNamesCountAsSeenAndWaitForCommit) {
  TempDir dir;
  WriteFile(dir / "fileroll.dup", "OLD\r\n");
  SeenList seen;
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup").ok());
  seen.Record("NEW1");
  seen.Record("NEW2");
  EXPECT_TRUE(seen.Contains("NEW1"));
  seen.EndLookups();  // as the run does after the scan: the names stay
  EXPECT_EQ(seen.Pending(), "NEW1\r\nNEW2\r\n");
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "OLD\r\n");  // nothing written before Commit
  ASSERT_TRUE(seen.Commit().ok());
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "OLD\r\nNEW1\r\nNEW2\r\n");
  EXPECT_EQ(seen.Pending(), "");
  ASSERT_TRUE(seen.Commit().ok());  // nothing pending: nothing written
  EXPECT_EQ(ReadFile(dir / "fileroll.dup"), "OLD\r\nNEW1\r\nNEW2\r\n");
}

// A look-up kept while other names are recorded (the set's table growing
// meanwhile) still records its name once, and not at all when the name was
// seen or has been recorded since.
TEST(SeenList, ALookUpKeptWhileOthersAreRecordedRecordsItsNameOnce) {
  TempDir dir;
  WriteFile(dir / "fileroll.dup", "OLD\r\n");
  SeenList seen;
  ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup").ok());
  const auto look = [&seen](std::string_view name) { return seen.Look(name, NameHash(name)); };
  const SeenList::Lookup old = look("OLD");
  const SeenList::Lookup late = look("LATE");
  const SeenList::Lookup twice = look("TWICE");
  EXPECT_TRUE(old.seen);
  EXPECT_FALSE(late.seen || twice.seen);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    seen.Record(Numbered("N", i));
    expected += Numbered("N", i) + "\r\n";
  }
  seen.Record("TWICE");
  seen.Record("OLD", old);
  seen.Record("LATE", late);
  seen.Record("TWICE", twice);
  EXPECT_TRUE(seen.Contains("LATE"));
  EXPECT_EQ(seen.Pending(), expected + "TWICE\r\nLATE\r\n");
}

TEST(SeenList, CommitNeverGluesANameOntoAnUnterminatedLastLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "NEW\r\n"},
      {"OLD", "OLD\r\nNEW\r\n"},
      {"OLD\r\n", "OLD\r\nNEW\r\n"},
      {"OLD\r", "OLD\rNEW\r\n"},
      {"OLD\n", "OLD\nNEW\r\n"},
      // A trailing end-of-file mark would hide every name written after it.
      {"OLD\r\n\x1A", "OLD\r\nNEW\r\n"},
      {"OLD\x1A\x1A", "OLD\r\nNEW\r\n"},
      {"\x1A", "NEW\r\n"},
      // A mark inside the list ends a line: the append goes after the names behind it.
      {"OLD1\r\n\x1A" "F1\r\n", "OLD1\r\n\x1A" "F1\r\nNEW\r\n"},
      {"A\r\n\x1A" "B\r\n\x1A", "A\r\n\x1A" "B\r\nNEW\r\n"},
      // Marks longer than the tail are cut off after it.
      {"OLD\r\n" + std::string(10, '\x1A'), "OLD\r\nNEW\r\n"},
  };
  for (const auto& [before, after] : cases) {
    TempDir dir;
    WriteFile(dir / "fileroll.dup", before);
    SeenList seen;
    ASSERT_TRUE(seen.Open(SystemEnv(), dir / "fileroll.dup").ok());
    seen.Record("NEW");
    ASSERT_TRUE(seen.Commit().ok());
    EXPECT_EQ(ReadFile(dir / "fileroll.dup"), after) << before;
  }
}

TEST(SeenList, ASecondHolderFindsItLockedUntilTheFirstEnds) {
  TempDir dir;
  const std::string path = dir / "fileroll.dup";
  auto first = std::make_unique<SeenList>();
  ASSERT_TRUE(first->Open(SystemEnv(), path).ok());

  SeenList second;  // another open file description in this process
  const Status locked = second.Open(SystemEnv(), path);
  EXPECT_TRUE(locked.IsLocked());
  EXPECT_EQ(locked.message(), path + ": locked by another run");
  EXPECT_FALSE(second.IsOpen());

  first.reset();
  EXPECT_TRUE(second.Open(SystemEnv(), path).ok());
}

TEST(NameSet, TellsApartNamesThatDifferOnlyInLengthOrNulBytes) {
  using namespace std::string_literals;
  // Names held in their slot, padded with NULs, next to longer ones and to
  // ones that end in a NUL, which are held by offset.
  const std::string names[] = {""s,        "\0"s,        "ab"s,        "ab\0"s,     "a\0b"s,      "ab\0\0"s,
                               "1234567"s, "12345678"s, "1234567\0"s, "123456789"s, "12345678\0"s};
  NameSet set;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_TRUE(set.Insert(names[i])) << i;
    for (std::size_t j = 0; j < std::size(names); ++j) EXPECT_EQ(set.Contains(names[j]), j <= i) << i << " " << j;
  }
}

TEST(NameSet, HoldsManyNamesThroughGrowth) {
  NameSet set;
  for (int i = 0; i < 5000; i += 2) set.Append(Numbered("N", i));
  set.Append("N0");  // a duplicate line
  set.Append("");
  set.Index();
  EXPECT_EQ(set.size(), 2501u);
  for (int i = 1; i < 5000; i += 2) EXPECT_TRUE(set.Insert(Numbered("N", i)));
  EXPECT_FALSE(set.Insert("N7"));
  EXPECT_EQ(set.size(), 5001u);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(set.Contains(Numbered("N", i))) << i;
  EXPECT_TRUE(set.Contains(""));
  EXPECT_FALSE(set.Contains("N5000"));
  EXPECT_FALSE(set.Contains("N"));
}

}  // namespace
}  // namespace fileroll
