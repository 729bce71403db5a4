#include "lists/ordering.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/beside.h"
#include "base/in_order.h"
#include "base/text.h"

// Each pass is a selection by exchange: for every position p, the first
// position m of the smallest key in the rest of the range is found and the
// contents of p and m are exchanged. The exchanges decide the order of equal
// keys, so they are followed exactly, but without searching: the positions
// that hold each key are kept in a heap of their own, so "the first position
// of the smallest key left" is the top of the first heap not yet empty, and
// an exchange moves one position from the top of one heap into another.
//
// The passes after the area pass only compare entries of the area of p (and,
// in the last one, of its extension). The area pass has already made those
// entries a contiguous run starting at p, so these passes are the same
// selection, run separately on each run of equal earlier keys.

namespace fileroll {

namespace {

using Key = std::uint32_t;

// A text's first sixteen bytes as two numbers, the first byte highest and
// zeros past its end, with its length: numbers in order are texts in
// byte-wise order unless they are equal, and then texts of up to sixteen
// bytes are equal or the shorter comes first. Only longer texts are ever
// compared whole, so the records are seldom looked at while sorting.
struct Keyed {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t index;
  std::uint32_t length;
};

constexpr std::size_t kKeyBytes = 16;

Keyed KeyOf(std::string_view text, std::uint32_t index) {
  Keyed keyed{0, 0, index, static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX))};
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    std::uint64_t& word = i < 8 ? keyed.high : keyed.low;
    word = word << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return keyed;
}

// Ranks the texts of records 0 to n - 1 so that equal texts get equal ranks
// and the ranks compare as the texts do, byte by byte.
template <typename TextOf>
std::vector<Key> Ranks(std::size_t n, TextOf textOf) {
  std::vector<Keyed> keyed(n);
  for (std::size_t i = 0; i < n; ++i) keyed[i] = KeyOf(textOf(i), static_cast<std::uint32_t>(i));
  // Negative, zero or positive as a's text is before, equal to or after b's.
  const auto compare = [&](const Keyed& a, const Keyed& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    if (a.length <= kKeyBytes && b.length <= kKeyBytes) return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
    return CompareBytes(textOf(a.index), textOf(b.index));
  };
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return compare(a, b) < 0; });
  std::vector<Key> rank(n);
  Key next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && compare(keyed[i - 1], keyed[i]) != 0) ++next;
    rank[keyed[i].index] = next;
  }
  return rank;
}

// Ranks as Ranks does, for texts that repeat a lot (a node has a few
// thousand areas and fewer extensions): each distinct text is found by
// hashing and only those are sorted.
template <typename TextOf>
std::vector<Key> RanksOfFew(std::size_t n, TextOf textOf) {
  std::unordered_map<std::string_view, Key> numberOf;
  std::vector<std::string_view> distinct;
  std::vector<Key> rank(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [at, added] = numberOf.try_emplace(textOf(i), static_cast<Key>(distinct.size()));
    if (added) distinct.push_back(at->first);
    rank[i] = at->second;
  }
  std::vector<Key> order(distinct.size());
  std::iota(order.begin(), order.end(), Key{0});
  std::sort(order.begin(), order.end(),
            [&](Key a, Key b) { return CompareBytes(distinct[a], distinct[b]) < 0; });
  std::vector<Key> rankOf(distinct.size());
  for (std::size_t r = 0; r < order.size(); ++r) rankOf[order[r]] = static_cast<Key>(r);
  for (Key& r : rank) r = rankOf[r];
  return rank;
}

// The selection by exchange over one run of positions [first, last), each
// holding the key keys[position]: the positions of each key in a min-heap,
// the heaps side by side in order of their keys.
class RunSelection {
 public:
  // Sorts the run by key and then position: each key's positions ascend,
  // which already makes a heap.
  void Start(const std::vector<std::uint32_t>& slot, const std::vector<Key>& keyOf, std::size_t first,
             std::size_t last) {
    first_ = first;
    pairs_.clear();
    Key least = UINT32_MAX, most = 0;
    for (std::size_t i = first; i < last; ++i) {
      const Key key = keyOf[slot[i]];
      least = std::min(least, key);
      most = std::max(most, key);
      pairs_.push_back(std::uint64_t{key} << 32 | static_cast<std::uint32_t>(i));
    }
    // Keys as dense as the area ranks over all entries are put in order by
    // counting, which keeps the positions ascending within each key.
    if (most - least < 2 * (last - first)) {
      CountingSort(least, most);
    } else {
      std::sort(pairs_.begin(), pairs_.end());
    }
    heap_.resize(pairs_.size());
    heapOf_.resize(pairs_.size());
    start_.clear();
    size_.clear();
    for (std::size_t j = 0; j < pairs_.size(); ++j) {
      if (j == 0 || pairs_[j] >> 32 != pairs_[j - 1] >> 32) {
        start_.push_back(static_cast<std::uint32_t>(j));
        size_.push_back(0);
      }
      const auto position = static_cast<std::uint32_t>(pairs_[j]);
      heap_[j] = position;
      heapOf_[position - first] = static_cast<std::uint32_t>(start_.size() - 1);
      ++size_.back();
    }
    smallest_ = 0;
  }

  // Whether no two positions of the run hold one key: the exchanges then
  // leave it plainly sorted, which Place does at once.
  bool Distinct() const { return start_.size() == pairs_.size(); }
  void Place(std::vector<std::uint32_t>& slot) {
    placed_.resize(pairs_.size());
    for (std::size_t j = 0; j < pairs_.size(); ++j) placed_[j] = slot[static_cast<std::uint32_t>(pairs_[j])];
    std::copy(placed_.begin(), placed_.end(), slot.begin() + static_cast<std::ptrdiff_t>(first_));
  }

  // Step p of the pass, p running up from the run's first position: the
  // position whose content is to be exchanged with p's (p itself when none).
  std::size_t Step(std::size_t p) {
    while (size_[smallest_] == 0) ++smallest_;
    const std::uint32_t key = smallest_;
    const std::uint32_t m = heap_[start_[key]];
    Pop(key);
    if (m != p) {
      // p is the first position left, so it tops the heap of its own key;
      // its content moves to m.
      const std::uint32_t other = heapOf_[p - first_];
      heap_[start_[other]] = m;
      SiftDown(other);
      heapOf_[m - first_] = other;
    }
    return m;
  }

 private:
  void CountingSort(Key least, Key most) {
    std::vector<std::uint32_t> next(static_cast<std::size_t>(most - least) + 2, 0);
    for (const std::uint64_t pair : pairs_) ++next[(pair >> 32) - least + 1];
    for (std::size_t k = 1; k < next.size(); ++k) next[k] += next[k - 1];
    sorted_.resize(pairs_.size());
    for (const std::uint64_t pair : pairs_) sorted_[next[(pair >> 32) - least]++] = pair;
    pairs_.swap(sorted_);
  }

  void Pop(std::uint32_t key) {
    std::uint32_t* heap = &heap_[start_[key]];
    heap[0] = heap[--size_[key]];
    SiftDown(key);
  }
  void SiftDown(std::uint32_t key) {
    std::uint32_t* heap = &heap_[start_[key]];
    const std::size_t n = size_[key];
    for (std::size_t i = 0;;) {
      std::size_t least = i;
      const std::size_t left = 2 * i + 1;
      if (left < n && heap[left] < heap[least]) least = left;
      if (left + 1 < n && heap[left + 1] < heap[least]) least = left + 1;
      if (least == i) return;
      std::swap(heap[i], heap[least]);
      i = least;
    }
  }

  std::size_t first_ = 0;
  std::vector<std::uint64_t> pairs_;    // key << 32 | position
  std::vector<std::uint64_t> sorted_;   // room for counting
  std::vector<std::uint32_t> heap_;     // positions, heap by heap
  std::vector<std::uint32_t> heapOf_;   // the heap of each position's key, from first_
  std::vector<std::uint32_t> start_;    // where each heap starts in heap_
  std::vector<std::uint32_t> size_;     // how many positions each heap holds
  std::uint32_t smallest_ = 0;          // no heap before it has positions left
  std::vector<std::uint32_t> placed_;   // room for Place
};

// Positions a thread passes over as one piece of work, in whole runs.
constexpr std::size_t kPositionsPerPiece = 16384;

// One pass over `slot` (position i holds record slot[i]): selection by
// exchange on `keyOf` (a rank per record), separately within each run of
// positions whose records are `sameRun`. The runs must be contiguous, which
// the earlier passes guarantee. Each run is a selection of its own, so
// pieces of whole runs may be passed over on several threads.
template <typename SameRun>
void SelectionPass(std::vector<std::uint32_t>& slot, const std::vector<Key>& keyOf, SameRun sameRun,
                   unsigned threads) {
  const std::size_t n = slot.size();
  std::vector<std::size_t> pieceStarts = {0};  // and the end
  for (std::size_t first = 0; threads > 1 && first < n;) {
    std::size_t last = first + 1;
    while (last < n && sameRun(slot[first], slot[last])) ++last;
    if (last - pieceStarts.back() >= kPositionsPerPiece) pieceStarts.push_back(last);
    first = last;
  }
  if (pieceStarts.back() != n) pieceStarts.push_back(n);
  // Only the pass's own ranges of `slot` change within a piece.
  const auto passPiece = [&](std::size_t k) {
    RunSelection run;
    for (std::size_t first = pieceStarts[k]; first < pieceStarts[k + 1];) {
      std::size_t last = first + 1;
      while (last < pieceStarts[k + 1] && sameRun(slot[first], slot[last])) ++last;
      if (last - first > 1) {
        run.Start(slot, keyOf, first, last);
        if (run.Distinct()) {
          run.Place(slot);
        } else {
          for (std::size_t p = first; p < last; ++p) {
            const std::size_t m = run.Step(p);
            if (m != p) std::swap(slot[p], slot[m]);
          }
        }
      }
      first = last;
    }
  };
  (void)InOrder<bool>(
      pieceStarts.size() - 1, threads, [&](std::size_t k, bool&) { passPiece(k); },
      [](std::size_t, bool&) { return Status::Ok(); });
}

// The order of the passes, as slots: position k is to hold what position
// slot[k] held (both from 0).
// With more than one thread the names are ranked beside the area pass, and
// the later passes share out their runs. `areas` gets the number of areas.
std::vector<std::uint32_t> OrderOf(const EntryList& entries, bool sortByName, bool ignoreCase,
                                   unsigned threads, std::size_t* areas) {
  const std::size_t n = static_cast<std::size_t>(FileCount(entries));
  const auto at = [&entries](std::size_t i) -> const FileEntry& {
    return EntryAt(entries, static_cast<std::int64_t>(i));
  };
  // Only names compared ignoring case need copies.
  std::vector<std::string> upperNames;
  if (ignoreCase) {
    upperNames.reserve(n);
    for (std::size_t i = 0; i < n; ++i) upperNames.push_back(UpperCase(at(i).fileName));
  }
  const auto nameOf = [&](std::size_t i) -> std::string_view {
    return ignoreCase ? std::string_view(upperNames[i]) : std::string_view(at(i).fileName);
  };
  const auto rankNames = [&] { return Ranks(n, nameOf); };
  std::future<std::vector<Key>> rankingNames = Beside(threads > 1, rankNames);

  const std::vector<Key> area =
      RanksOfFew(n, [&](std::size_t i) -> std::string_view { return at(i).area; });
  *areas = static_cast<std::size_t>(*std::max_element(area.begin(), area.end())) + 1;
  std::vector<std::uint32_t> slot(n);
  std::iota(slot.begin(), slot.end(), 0u);
  SelectionPass(slot, area, [](std::uint32_t, std::uint32_t) { return true; }, 1);

  const std::vector<Key> name = rankingNames.get();
  const auto sameArea = [&](std::uint32_t a, std::uint32_t b) { return area[a] == area[b]; };
  if (sortByName) {
    SelectionPass(slot, name, sameArea, threads);
  } else {
    const std::vector<Key> extension = RanksOfFew(n, [&](std::size_t i) { return ExtensionOf(nameOf(i)); });
    SelectionPass(slot, extension, sameArea, threads);
    SelectionPass(
        slot, name,
        [&](std::uint32_t a, std::uint32_t b) { return area[a] == area[b] && extension[a] == extension[b]; },
        threads);
  }
  return slot;
}

std::size_t Order(EntryList& entries, bool sortByName, bool ignoreCase, unsigned threads) {
  if (FileCount(entries) < 2) return static_cast<std::size_t>(FileCount(entries));
  std::size_t areas = 0;
  entries.Reorder(OrderOf(entries, sortByName, ignoreCase, threads, &areas));
  return areas;
}

}  // namespace

std::size_t OrderEntries(EntryList& entries, bool sortByName, unsigned threads) {
  return Order(entries, sortByName, false, threads);
}

std::size_t OrderEntriesIgnoringCase(EntryList& entries, bool sortByName, unsigned threads) {
  return Order(entries, sortByName, true, threads);
}

}  // namespace fileroll
