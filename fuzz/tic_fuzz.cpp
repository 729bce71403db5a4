// A TIC from another node, whatever its bytes, read and judged by the scan
// with fuzzed settings, its descriptions collected and the whole report
// written. Nothing outside the files folder may ever be looked at: the
// in-memory node logs every call, and each look-up of an announced file must
// name a plain entry of the files folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.h"
#include "intake/descriptions.h"
#include "intake/tic_scan.h"
#include "lists/ordering.h"
#include "platform/file_lookup.h"
#include "report/write_report.h"

namespace fileroll {
namespace {

constexpr char kFiles[] = "/node/files/";

// A node whose files folder holds files in both cases, a folder and a FIFO
// named like files, and files behind '/', '\\' and "..".
void MakeNode(testing::FakeEnv& env, RunContext& ctx) {
  for (const char* folder : {"/node/inbound", "/node/files/SUB", "/node/files/DIR.ZIP", "/node/exe"}) {
    env.MakeFolder(folder);
  }
  env.WriteFile("/node/files/A.ZIP", "a");
  env.WriteFile("/node/files/a.zip", "bb");
  env.WriteFile("/node/files/B.ZIP", "ccc");
  env.MakeSpecial("/node/files/FIFO.ZIP");
  env.WriteFile("/node/CANARY", "outside");
  env.WriteFile("/node/files/SUB/CANARY", "below");
  env.WriteFile("/node/files/SUB\\CANARY", "named with a backslash");
  // "T " is not the TIC's name T: a blank in a line belongs to it.
  env.WriteFile("/node/exe/fileroll.dup", "SEEN\r\nT \x1A");
  env.WriteFile("/node/exe/dontshow.fch", "hidden\r\n");
  env.WriteFile("/node/exe/areadesc.fch", "AREA  An area\r\n");
  env.WriteFile("/node/exe/header.tpl", "@@@@@@DATE @@@@TIME @@@@DAYWK1|\r\n");
  env.WriteFile("/node/exe/end.tpl", "@@@@FILES1 @@@@FSIZE2 @@@@DISK2c @@@@DISK1\r\n");
  fuzz::FixClockAndSpace(env);
  ctx.paths = Paths{"/node/inbound/", kFiles, "/node/exe/report.txt", "/node/exe/"};
  ctx.env = &env;
}

bool HasLowerCase(const std::string& text) {
  for (const char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// Every announced file looked at is a plain entry of the files folder.
bool OnlyFilesLookedAt(const testing::FakeEnv& env) {
  for (const auto& call : env.calls()) {
    if (call.kind != testing::FakeEnv::CallKind::kFolderLength) continue;
    if (!call.path.starts_with(kFiles)) return false;
    if (!IsPlainName(call.path.substr(sizeof kFiles - 1))) return false;
  }
  return true;
}

}  // namespace
}  // namespace fileroll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  testing::FakeEnv env;
  RunContext ctx;
  MakeNode(env, ctx);
  FuzzedDataProvider in(data, size);
  Settings& s = ctx.settings;
  s.showMissing = in.ConsumeBool();
  s.holdMissing = in.ConsumeBool();
  s.useSeenList = in.ConsumeBool();
  s.useLongDesc = in.ConsumeBool();
  s.cutDesc = in.ConsumeBool();
  s.view = in.ConsumeIntegralInRange<std::uint8_t>(0, 3);
  s.headerStyle = in.ConsumeIntegralInRange<std::uint8_t>(1, 2);
  s.continuationLimit = in.ConsumeIntegralInRange<std::uint16_t>(0, 3);
  s.showTicOrigin = in.ConsumeBool();
  env.WriteFile(ctx.paths.ticPath + "T.TIC", in.ConsumeRemainingBytesAsString());

  std::unique_ptr<Folder> tics, files;
  FUZZ_CHECK(env.OpenFolder(ctx.paths.ticPath, &tics).ok());
  FUZZ_CHECK(env.OpenFolder(ctx.paths.filesPath, &files).ok());
  PackedNames names;
  FUZZ_CHECK(ListTics(*tics, &names).ok());
  SeenList seen;
  if (s.useSeenList) FUZZ_CHECK(OpenSeenList(ctx, names, seen).ok());
  EntryList entries;
  DescStore kept(env, "/node/exe/");
  FolderLookup lookup(*files, ctx.paths.filesPath);
  FUZZ_CHECK(ScanTics(ctx, ScanFolders{*tics, lookup}, names, seen, entries, kept).ok());
  FUZZ_CHECK(OnlyFilesLookedAt(env));
  FUZZ_CHECK(FileCount(entries) <= 1);
  for (const FileEntry& entry : entries.records()) {
    FUZZ_CHECK(entry.ticName == "T.TIC");
    FUZZ_CHECK(entry.area.size() <= 80);
    FUZZ_CHECK(!HasLowerCase(entry.area) && !HasLowerCase(entry.fileName));
    FUZZ_CHECK(entry.area != "HIDDEN");
  }
  // An admitted TIC is recorded, to be committed after the report; so is
  // one of a hidden area.
  if (FileCount(entries) > 0) {
    FUZZ_CHECK(seen.Pending() == (s.useSeenList ? "T\r\n" : ""));
  } else {
    FUZZ_CHECK(seen.Pending().empty() || (s.useSeenList && seen.Pending() == "T\r\n"));
  }

  DescList descriptions;
  FUZZ_CHECK(CollectDescriptions(ctx, *tics, "T.TIC", descriptions).ok());
  FUZZ_CHECK(DescCount(descriptions) >= 1);
  for (const DescLine& line : descriptions.records()) FUZZ_CHECK(line.text.size() <= 255);
  // What the scan kept is what reading the TIC again gives: a plain list
  // keeps only the addresses, when it shows them.
  for (const FileEntry& entry : entries.records()) {
    DescList fromScan;
    FUZZ_CHECK(kept.Load(entry.descRef, fromScan) == (s.view != 0 || s.showTicOrigin));
    if (s.view == 0 && !s.showTicOrigin) continue;
    const DescLine& lastKept = DescLineAt(fromScan, DescCount(fromScan) - 1);
    const DescLine& lastRead = DescLineAt(descriptions, DescCount(descriptions) - 1);
    FUZZ_CHECK(lastKept.addresses == lastRead.addresses && lastKept.addresses == (lastRead.addresses && s.showTicOrigin));
    if (lastKept.addresses) FUZZ_CHECK(lastKept.text == lastRead.text);
    if (s.view == 0) continue;
    FUZZ_CHECK(DescCount(fromScan) == DescCount(descriptions));
    for (std::int64_t k = 0; k < DescCount(descriptions); ++k) {
      FUZZ_CHECK(DescLineAt(fromScan, k).text == DescLineAt(descriptions, k).text);
      FUZZ_CHECK(DescLineAt(fromScan, k).addresses == DescLineAt(descriptions, k).addresses);
    }
  }

  if (FileCount(entries) > 0) {
    OrderEntries(entries, s.sortByName);
    ReportFile out(ctx.paths.outPutName);
    FUZZ_CHECK(out.Create(env).ok());
    FUZZ_CHECK(WriteReport(ctx, entries, kept, *tics, out).ok());
    FUZZ_CHECK(out.Publish(env).ok());
    FUZZ_CHECK(seen.Commit().ok());
  }
  return 0;
}
