// A node's folders for intake tests: TICs, announced files and the
// program's own folder, with a scan that commits as the run driver does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/tic_scan.h"
#include "test_support.h"

namespace fileroll::testing {

// A node's folders: TICs, announced files, and the program's own folder.
struct Node {
  TempDir dir;
  RunContext ctx;

  Node() {
    MakeDir(dir / "tic");
    MakeDir(dir / "files");
    MakeDir(dir / "exe");
    ctx.paths = Paths{dir / "tic/", dir / "files/", dir / "report.txt", dir / "exe/"};
  }
  void Tic(const std::string& name, const std::string& text) { WriteFile(dir / "tic/" + name, text); }
  // A TIC of area AREA announcing `file`, and that file with `length` bytes.
  void Announce(const std::string& tic, const std::string& file, std::size_t length = 3) {
    Tic(tic, Lines({"Area AREA", "File " + file}));
    WriteFile(dir / "files/" + file, std::string(length, 'x'));
  }
  std::string Dup() const { return dir / "exe/fileroll.dup"; }

  struct Result {
    ScanStatus status;
    std::vector<FileEntry> entries;
    std::string recorded;  // the names recorded, each with CR LF
    std::string error;
  };
  // Scans and commits what was recorded, as the run driver does.
  Result Scan() {
    SeenList seen;
    EntryList entries;
    DescStore descriptions(dir / "");
    Result result;
    result.status = ScanTics(ctx, seen, entries, descriptions, result.error);
    result.entries = entries.records();
    result.recorded = seen.Pending();
    EXPECT_TRUE(seen.Commit()) << seen.error();
    return result;
  }
};

inline std::vector<std::string> TicNames(const std::vector<FileEntry>& entries) {
  std::vector<std::string> names;
  for (const FileEntry& e : entries) names.push_back(e.TicName);
  return names;
}

}  // namespace fileroll::testing
