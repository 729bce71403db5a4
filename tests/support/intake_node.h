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
    ctx.env = &SystemEnv();
  }
  void Tic(const std::string& name, const std::string& text) { WriteFile(dir / "tic/" + name, text); }
  // A TIC of area AREA announcing `file`, and that file with `length` bytes.
  void Announce(const std::string& tic, const std::string& file, std::size_t length = 3) {
    Tic(tic, Lines({"Area AREA", "File " + file}));
    WriteFile(dir / "files/" + file, std::string(length, 'x'));
  }
  std::string Dup() const { return dir / "exe/fileroll.dup"; }

  // The scan as the run driver makes it: the folders opened, the TICs
  // listed, the seen-list opened when there are any.
  Status ScanInto(SeenList& seen, EntryList& entries, DescStore& descriptions) {
    std::unique_ptr<Folder> tics, files;
    FILEROLL_TRY(ctx.env->OpenFolder(ctx.paths.ticPath, &tics));
    FILEROLL_TRY(ctx.env->OpenFolder(ctx.paths.filesPath, &files));
    FolderLookup filesLookup(*files, ctx.paths.filesPath);
    if (ctx.readers > 1) filesLookup.ListBeside();
    PackedNames names;
    FILEROLL_TRY(ListTics(*tics, &names));
    if (ctx.settings.useSeenList && names.size() > 0) FILEROLL_TRY(OpenSeenList(ctx, names, seen));
    return ScanTics(ctx, ScanFolders{*tics, filesLookup}, names, seen, entries, descriptions);
  }

  struct Result {
    Status status;
    std::vector<FileEntry> entries;
    std::string recorded;  // the names recorded, each with CR LF
  };
  // Scans and commits what was recorded, as the run driver does.
  Result Scan() {
    SeenList seen;
    EntryList entries;
    DescStore descriptions(*ctx.env, dir / "");
    Result result;
    result.status = ScanInto(seen, entries, descriptions);
    result.entries = entries.records();
    result.recorded = seen.Pending();
    const Status committed = seen.Commit();
    EXPECT_TRUE(committed.ok()) << committed.message();
    return result;
  }
};

inline std::vector<std::string> TicNames(const std::vector<FileEntry>& entries) {
  std::vector<std::string> names;
  for (const FileEntry& e : entries) names.push_back(e.ticName);
  return names;
}

}  // namespace fileroll::testing
