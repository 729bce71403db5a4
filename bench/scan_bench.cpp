// The TIC scan's own work, without the system's: the TICs and the announced
// files are kept in memory, so that what is timed is reading the TICs'
// lines, packing their descriptions, looking their files up and judging
// them, by one reader or by several.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "intake/tic_scan.h"
#include "synthetic_names.h"
#include "synthetic_tic.h"

namespace fileroll::bench {
namespace {

// Holds a reference to bytes owned by MemoryFolder's map, so the folder must outlive each open
// file. Later additions to the map do not move those bytes, since an unordered_map keeps its
// elements in place when it rehashes.
class MemoryFile final : public SequentialFile {
 public:
  explicit MemoryFile(const std::string& bytes) : bytes_(bytes) {}
  // At the end of the bytes at_ equals their size; copy then returns 0 rather than throwing, so
  // the last call reports success with *got at 0. copy never takes more than is left, which keeps
  // at_ from passing the size.
  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = bytes_.copy(buffer, n, at_);
    at_ += *got;
    return Status::Ok();
  }
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

class MemoryFolder final : public Folder {
 public:
  // Names and types are parallel lists and must grow together. A repeated name would be listed
  // twice, while emplace keeps the first bytes.
  void Add(const std::string& name, std::string bytes) {
    listing_.names.Add(name);
    listing_.types.push_back(EntryType::kRegular);
    files_.emplace(name, std::move(bytes));
  }
  Status List(Listing* listing) override {
    *listing = listing_;
    return Status::Ok();
  }
  // The match is exact, case included: a caller has to pass the name as the listing spells it.
  Status Open(const std::string& name, std::unique_ptr<SequentialFile>* file) override {
    const auto found = files_.find(name);
    if (found == files_.end()) return Status::NotFound(name, "no such file");
    *file = std::make_unique<MemoryFile>(found->second);
    return Status::Ok();
  }
  Status Length(const std::string& name, std::int64_t* length) override {
    const auto found = files_.find(name);
    if (found == files_.end()) return Status::NotFound(name, "no such file");
    *length = static_cast<std::int64_t>(found->second.size());
    return Status::Ok();
  }

 private:
  Listing listing_;
  std::unordered_map<std::string, std::string> files_;
};

// `n` TICs in 2,000 areas as the node generator writes them, each file there.
struct MemoryNode {
  MemoryFolder tics;
  MemoryFolder files;
  explicit MemoryNode(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      const auto index = static_cast<std::uint64_t>(i);
      const std::string file = AnnouncedName(index);
      tics.Add(TicBaseName(index) + ".TIC", TicText(TicFacts{index, AreaTag(Mix(index) % 2000), file, 1000}));
      // The folder holds every name in capitals, while the TIC keeps AnnouncedName's spelling,
      // mixed case for about one file in five. The lookup therefore has to match names that differ
      // in case.
      std::string upper = file;
      for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
      files.Add(upper, std::string());
    }
  }
};

void Scan(benchmark::State& state, int view) {
  MemoryNode node(state.range(0));
  RunContext ctx;
  ctx.settings.view = view;
  // Every round scans the same TICs and must take all of them in, which the count check below
  // relies on.
  ctx.settings.useSeenList = false;
  ctx.env = &SystemEnv();
  ctx.paths.supportDir = "/nonexistent/";
  ctx.readers = static_cast<unsigned>(state.range(1));
  PackedNames names;
  // Listing the TICs happens once, ahead of the timed loop, so its cost stays out of the result.
  if (!ListTics(node.tics, &names).ok()) state.SkipWithError("listing");
  for (auto _ : state) {
    // The lookup, seen-list, entries and descriptions are made anew each round; kept over, they
    // would carry one round's results into the next. Their construction is part of the measured
    // time.
    FolderLookup files(node.files, "");
    if (ctx.readers > 1) files.ListBeside();
    SeenList seen;
    EntryList entries;
    DescStore descriptions(SystemEnv(), "");
    const Status scanned = ScanTics(ctx, ScanFolders{node.tics, files}, names, seen, entries, descriptions);
    // A scan that turned TICs away would do less work and look faster, so a round counts only if
    // all n came in.
    if (!scanned.ok() || FileCount(entries) != state.range(0)) {
      state.SkipWithError("the scan did not take every TIC in");
    }
    benchmark::DoNotOptimize(entries.records().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// TICs, readers.
BENCHMARK_CAPTURE(Scan, View1, 1)->Args({10000, 1})->Args({10000, 2})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, View0, 0)->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fileroll::bench
