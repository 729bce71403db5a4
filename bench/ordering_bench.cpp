// The entry ordering: the fast passes against the literal quadratic ones, on
// lists full of ties (few areas, names that repeat), in both orderings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "lists/ordering.h"
#include "literal_ordering.h"
#include "synthetic_names.h"

namespace fileroll::bench {
namespace {

// `n` entries in about n/100 areas, each file name of an area announced
// about four times, in an order that looks like a directory listing: ties
// in every pass.
EntryList TiedEntries(std::int64_t n) {
  EntryList list;
  const std::uint64_t areas = static_cast<std::uint64_t>(n / 100 + 1);
  const std::uint64_t namesPerArea = 25;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint64_t h = Mix(static_cast<std::uint64_t>(i));
    const std::uint64_t area = h % areas;
    std::string name = AnnouncedName(area * namesPerArea + (h >> 32) % namesPerArea);
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    AddEntry(list, FileEntry{TicBaseName(static_cast<std::uint64_t>(i)) + ".TIC", name,
                             AreaTag(area), static_cast<std::int64_t>(h % 100000)});
  }
  return list;
}

template <void (*Order)(EntryList&, bool)>
void Ordering(benchmark::State& state, bool byName) {
  const EntryList admitted = TiedEntries(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    EntryList entries = admitted;
    state.ResumeTiming();
    Order(entries, byName);
    benchmark::DoNotOptimize(entries.records().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void OnOneThread(EntryList& entries, bool byName) { OrderEntries(entries, byName); }
void Fast(benchmark::State& state, bool byName) { Ordering<&OnOneThread>(state, byName); }
void Literal(benchmark::State& state, bool byName) {
  Ordering<&literal::OrderEntries>(state, byName);
}

BENCHMARK_CAPTURE(Fast, ByName, true)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fast, ByExtension, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The quadratic passes over 100,000 entries take minutes: one round is
// enough, and only for the default ordering by name.
BENCHMARK_CAPTURE(Literal, ByName, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Literal, ByName, true)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Literal, ByExtension, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fileroll::bench
