// TICs come from other nodes: whatever they hold, and whatever sits where a
// file is expected, the run neither crashes, hangs, nor opens anything
// outside the files folder, and its memory stays small.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e_node.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// prefix, i, suffix (built by appending: GCC 12 warns wrongly on "x" + string).
std::string Numbered(const char* prefix, std::size_t i, const char* suffix) {
  return std::string(prefix).append(std::to_string(i)).append(suffix);
}

// Shown with its SIZE value only when the file was never opened; every
// canary it could reach holds 1,000 bytes.
TEST(HostileInput, FileValuesThatLeaveTheFilesFolderAreNeverOpened) {
  E2eNode node;
  node.Support("fileroll.cfg", Lines({"VIEW 0", "SHNOTFOUND YES", "HOLDFILES NO"}));
  const std::string canary(1000, 'c');
  testing::WriteFile(node.dir / "OUTSIDE.ZIP", canary);
  node.File("SUB/INSIDE.ZIP", canary);
  node.File("SUB\\INSIDE.ZIP", canary);
  node.File("ETC/PASSWD", canary);  // where files/ + "/ETC/PASSWD" would lead
  node.File("A", canary);           // what a path cut at its NUL would open
  const std::vector<std::string> values = {"../OUTSIDE.ZIP", "SUB/INSIDE.ZIP", "SUB\\INSIDE.ZIP",
                                           "/ETC/PASSWD", std::string("A\0B", 3)};
  for (std::size_t i = 0; i < values.size(); ++i) {
    node.Tic(Numbered("T", i, ".TIC"), Lines({"Area A", "File " + values[i], "Size 7"}));
  }
  const auto result = node.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string report = ReadFile(node.Report());
  EXPECT_EQ(Count(report, "           7\r\n"), values.size()) << report;
  EXPECT_EQ(Count(report, "1,000"), 0u) << report;
}

// Each input the run reads, replaced by a FIFO or a folder: the run reads it
// as absent (a FIFO with no writer would block a plain open for ever).
TEST(HostileInput, AFifoOrFolderInPlaceOfAnyInputReadsAsAbsent) {
  const auto prepare = [](const E2eNode& node) {
    node.Announce("GOOD");
    node.Tic("GONE.TIC", Lines({"Area AREA", "File GONE.ZIP"}));
  };
  E2eNode plain;
  prepare(plain);
  const auto expected = plain.Run();
  ASSERT_EQ(expected.exitCode, 0) << expected.err;
  const std::string expectedReport = ReadFile(plain.Report());
  ASSERT_NE(expectedReport.find("GOOD.ZIP"), std::string::npos);

  const std::vector<std::string> places = {"inbound/ODD.TIC", "files/GONE.ZIP", "header.tpl",
                                           "end.tpl",         "areadesc.fch",   "dontshow.fch",
                                           "borders.tpl",     "fileroll.cfg"};
  for (const bool fifo : {true, false}) {
    for (const std::string& place : places) {
      SCOPED_TRACE(place + (fifo ? " as a FIFO" : " as a folder"));
      E2eNode node;
      prepare(node);
      const std::string path = node.dir / place;
      if (fifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      } else {
        testing::MakeDir(path);
      }
      const auto result = node.Run();
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, "");  // not even the settings file's empty line
      EXPECT_EQ(ReadFile(node.Report()), expectedReport);
      EXPECT_EQ(ReadFile(node.Dup()), "GOOD\r\n");
    }
  }
}

// The reader keeps 255 bytes of a line and passes over the rest, so a TIC
// of one endless line costs no more memory than a small one.
TEST(HostileInput, AHundredMegabyteLineIsReadInLittleMemory) {
  E2eNode small, big;
  small.Tic("BIG.TIC", Lines({"Area BIG", "File BIG.ZIP", "LDesc short"}));
  small.File("BIG.ZIP", "zip");
  const auto baseline = small.Run();
  ASSERT_EQ(baseline.exitCode, 0) << baseline.err;

  big.File("BIG.ZIP", "zip");
  {
    std::FILE* tic = std::fopen((big.dir / "inbound/BIG.TIC").c_str(), "wb");
    ASSERT_NE(tic, nullptr);
    const std::string head = Lines({"Area BIG", "File BIG.ZIP"}) + "LDesc ";
    std::fwrite(head.data(), 1, head.size(), tic);
    const std::string chunk(1 << 20, 'w');
    for (int i = 0; i < 100; ++i) std::fwrite(chunk.data(), 1, chunk.size(), tic);
    ASSERT_EQ(std::fclose(tic), 0);
  }
  const auto result = big.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string report = ReadFile(big.Report());
  EXPECT_NE(report.find("BIG.ZIP"), std::string::npos);
  EXPECT_NE(report.find(std::string(49, 'w')), std::string::npos);  // the line's start is shown
  EXPECT_LT(result.maxRssKb, baseline.maxRssKb + 16 * 1024)
      << "baseline " << baseline.maxRssKb << " KiB";
}

// Random bytes as TIC contents, as descriptions after valid lines, and as
// TIC names: the names the seen-list can hold come back as seen next time,
// and the TICs stay as they came.
TEST(HostileInput, RandomBytesNeverCrashTheRunAndNamesSurviveTheSeenList) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto bytes = [&random](std::size_t n) {
      std::string text(n, '\0');
      for (char& c : text) c = static_cast<char>(random());
      return text;
    };
    E2eNode node;
    const std::string noise = bytes(8192);
    node.Tic("NOISE.TIC", noise);
    node.Tic("GOOD.TIC", Lines({"Area A", "File GOOD.ZIP"}) + "Desc " + bytes(8192));
    node.File("GOOD.ZIP", "zip");
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < 12; ++i) {
      std::string name = bytes(1 + random() % 24);
      for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
      }
      const std::string file = Numbered("R", i, ".ZIP");
      node.Tic(name + ".tic", Lines({"Area A", "File " + file}));
      node.File(file, "zip");
      if (name.find_first_of("\r\n\x1A") == std::string::npos) shown.push_back(file);
    }
    const auto first = node.Run();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string report = ReadFile(node.Report());
    EXPECT_NE(report.find("GOOD.ZIP"), std::string::npos);
    for (const std::string& file : shown) EXPECT_NE(report.find(file + " "), std::string::npos) << file;
    EXPECT_EQ(Count(report, ".ZIP"), shown.size() + 1);

    const auto second = node.Run();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_FALSE(FileExists(node.Report()));
    EXPECT_EQ(ReadFile(node.dir / "inbound/NOISE.TIC"), noise);  // TICs are only read
  }
}

TEST(HostileInput, AMillionLineSeenListIsHonouredAndAppendedAtItsEnd) {
  E2eNode node;
  std::string seen;
  seen.reserve(11'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    seen.append("OLD").append(std::to_string(1'000'000 + i)).append("\r\n");
  }
  node.Support("fileroll.dup", seen);
  node.Announce("OLD1999999");
  node.Announce("OLD1000000");
  node.Announce("NEW");
  const auto result = node.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string report = ReadFile(node.Report());
  EXPECT_NE(report.find("NEW.ZIP"), std::string::npos);
  EXPECT_EQ(report.find("OLD"), std::string::npos);
  EXPECT_EQ(ReadFile(node.Dup()), seen + "NEW\r\n");
}

}  // namespace
}  // namespace fileroll
