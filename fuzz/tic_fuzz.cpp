// A TIC from another node, whatever its bytes, read and judged by the scan
// with fuzzed settings, its descriptions collected and the whole report
// written. Nothing outside the files folder may ever be sized: the canaries
// there are larger than any SIZE line can say.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "intake/descriptions.h"
#include "intake/tic_scan.h"
#include "lists/ordering.h"
#include "platform/file_lookup.h"
#include "report/write_report.h"

namespace fileroll {
namespace {

constexpr std::int64_t kCanaryLength = (5LL << 30) + 7;

void Canary(const std::string& path) {
  fuzz::PutFile(path, "");
  FUZZ_CHECK(truncate(path.c_str(), kCanaryLength) == 0);  // sparse
}

// A node whose files folder holds files in both cases, a folder and a FIFO
// named like files, and canaries behind '/', '\' and "..".
RunContext MakeNode() {
  const std::string& dir = fuzz::ScratchDir();
  for (const char* folder : {"inbound", "files", "files/SUB", "files/DIR.ZIP", "exe"}) {
    fuzz::MakeFolder(dir + folder);
  }
  fuzz::PutFile(dir + "files/A.ZIP", "a");
  fuzz::PutFile(dir + "files/a.zip", "bb");
  fuzz::PutFile(dir + "files/B.ZIP", "ccc");
  FUZZ_CHECK(mkfifo((dir + "files/FIFO.ZIP").c_str(), 0666) == 0);
  Canary(dir + "CANARY");
  Canary(dir + "files/SUB/CANARY");
  Canary(dir + "files/SUB\\CANARY");
  // "T " is not the TIC's name T: a blank in a line belongs to it.
  fuzz::PutFile(dir + "exe/fileroll.dup", "SEEN\r\nT \x1A");
  fuzz::PutFile(dir + "exe/dontshow.fch", "hidden\r\n");
  fuzz::PutFile(dir + "exe/areadesc.fch", "AREA  An area\r\n");
  fuzz::PutFile(dir + "exe/header.tpl", "@@@@@@DATE @@@@TIME @@@@DAYWK1|\r\n");
  fuzz::PutFile(dir + "exe/end.tpl", "@@@@FILES1 @@@@FSIZE2 @@@@DISK2c @@@@DISK1\r\n");
  RunContext ctx;
  ctx.paths = Paths{dir + "inbound/", dir + "files/", dir + "exe/report.txt", dir + "exe/"};
  ctx.platform = Platform{fuzz::FixedTime, fuzz::FixedFreeSpace};
  return ctx;
}

bool HasLowerCase(const std::string& text) {
  for (const char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

}  // namespace
}  // namespace fileroll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  static const RunContext node = MakeNode();
  RunContext ctx = node;
  FuzzedDataProvider in(data, size);
  Settings& s = ctx.settings;
  s.ShNotFound = in.ConsumeBool();
  s.HoldFiles = in.ConsumeBool();
  s.UseDupes = in.ConsumeBool();
  s.UseLDesc = in.ConsumeBool();
  s.CutDesc = in.ConsumeBool();
  s.View = in.ConsumeIntegralInRange<std::uint8_t>(0, 3);
  s.Header = in.ConsumeIntegralInRange<std::uint8_t>(1, 2);
  s.CSize = in.ConsumeIntegralInRange<std::uint16_t>(0, 3);
  fuzz::PutFile(ctx.paths.TicPath + "T.TIC", in.ConsumeRemainingBytesAsString());

  SeenList seen;
  EntryList entries;
  DescStore kept(fuzz::ScratchDir());
  std::string error;
  FUZZ_CHECK(ScanTics(ctx, seen, entries, kept, error) == ScanStatus::Ok);
  FUZZ_CHECK(FileCount(entries) <= 1);
  for (const FileEntry& entry : entries.records()) {
    FUZZ_CHECK(entry.Size != kCanaryLength);
    FUZZ_CHECK(entry.TicName == "T.TIC");
    FUZZ_CHECK(entry.Area.size() <= 80);
    FUZZ_CHECK(!HasLowerCase(entry.Area) && !HasLowerCase(entry.FileName));
    FUZZ_CHECK(entry.Area != "HIDDEN");
  }
  // An admitted TIC is recorded, to be committed after the report; so is
  // one of a hidden area.
  if (FileCount(entries) > 0) {
    FUZZ_CHECK(seen.Pending() == (s.UseDupes ? "T\r\n" : ""));
  } else {
    FUZZ_CHECK(seen.Pending().empty() || (s.UseDupes && seen.Pending() == "T\r\n"));
  }

  DescList descriptions;
  CollectDescriptions(ctx, Folder(ctx.paths.TicPath), "T.TIC", descriptions);
  FUZZ_CHECK(DescCount(descriptions) >= 1);
  for (const DescLine& line : descriptions.records()) FUZZ_CHECK(line.Text.size() <= 255);
  // What the scan kept is what reading the TIC again gives.
  for (const FileEntry& entry : entries.records()) {
    DescList fromScan;
    FUZZ_CHECK(kept.Load(entry.DescRef, fromScan) == (s.View != 0));
    if (s.View == 0) continue;
    FUZZ_CHECK(DescCount(fromScan) == DescCount(descriptions));
    for (std::int64_t k = 1; k <= DescCount(descriptions); ++k) {
      FUZZ_CHECK(FetchDescLine(fromScan, k).Text == FetchDescLine(descriptions, k).Text);
    }
  }

  if (FileCount(entries) > 0) {
    OrderEntries(entries, s.SortByName);
    FUZZ_CHECK(WriteReport(ctx, entries, kept, error));
  }
  return 0;
}
