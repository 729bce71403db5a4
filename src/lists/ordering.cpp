#include "lists/ordering.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

// Each pass is a selection by exchange: for every position p, the first
// position m of the smallest key in the rest of the range is found and the
// contents of p and m are exchanged. The exchanges decide the order of equal
// keys, so they are simulated exactly, but the "first smallest key from p on"
// comes from a segment tree instead of a scan, which makes a pass O(n log n).
//
// The passes after the area pass only compare entries of the area of p (and,
// in the last one, of its extension). The area pass has already made those
// entries a contiguous run starting at p, so these passes are the same
// selection, run separately on each run of equal earlier keys.

namespace fileroll {

namespace {

using Key = std::uint32_t;

// Ranks the texts so that equal texts get equal ranks and the ranks compare
// as the texts do, byte by byte.
std::vector<Key> Ranks(const std::vector<std::string_view>& texts) {
  std::vector<std::uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareBytes(texts[a], texts[b]) < 0;
  });
  std::vector<Key> rank(texts.size());
  Key next = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && CompareBytes(texts[order[i - 1]], texts[order[i]]) != 0) ++next;
    rank[order[i]] = next;
  }
  return rank;
}

// The position of the smallest key in a range, the first one among equals,
// kept up to date while keys are exchanged.
class FirstMinimumTree {
 public:
  explicit FirstMinimumTree(const std::vector<Key>& keys) : keys_(keys) {
    size_ = 1;
    while (size_ < keys_.size()) size_ <<= 1;
    node_.assign(2 * size_, kNone);
    for (std::size_t i = 0; i < keys_.size(); ++i) node_[size_ + i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = size_ - 1; i >= 1; --i) node_[i] = Better(node_[2 * i], node_[2 * i + 1]);
  }

  // The first position of the smallest key in [first, last].
  std::size_t FirstMinimum(std::size_t first, std::size_t last) const {
    std::uint32_t best = kNone;
    std::size_t lo = first + size_;
    std::size_t hi = last + size_ + 1;
    while (lo < hi) {
      if (lo & 1) best = Better(best, node_[lo++]);
      if (hi & 1) best = Better(best, node_[--hi]);
      lo >>= 1;
      hi >>= 1;
    }
    return best;
  }

  // Call after the key at `pos` changed.
  void Changed(std::size_t pos) {
    for (std::size_t i = (pos + size_) >> 1; i >= 1; i >>= 1) {
      node_[i] = Better(node_[2 * i], node_[2 * i + 1]);
    }
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::uint32_t Better(std::uint32_t a, std::uint32_t b) const {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (keys_[a] != keys_[b]) return keys_[a] < keys_[b] ? a : b;
    return a < b ? a : b;
  }

  const std::vector<Key>& keys_;
  std::size_t size_ = 1;
  std::vector<std::uint32_t> node_;
};

// One pass over `slot` (position i holds record slot[i]): selection by
// exchange on `keyOf` (a rank per record), separately within each run of
// positions whose records are `sameRun`. The runs must be contiguous, which
// the earlier passes guarantee.
template <typename SameRun>
void SelectionPass(std::vector<std::uint32_t>& slot, const std::vector<Key>& keyOf,
                   SameRun sameRun) {
  const std::size_t n = slot.size();
  std::vector<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = keyOf[slot[i]];
  FirstMinimumTree tree(keys);
  std::size_t runEnd = 0;  // one past the last position of p's run
  for (std::size_t p = 0; p < n; ++p) {
    if (p >= runEnd) {
      runEnd = p + 1;
      while (runEnd < n && sameRun(slot[p], slot[runEnd])) ++runEnd;
    }
    const std::size_t m = tree.FirstMinimum(p, runEnd - 1);
    if (m != p) {
      std::swap(slot[p], slot[m]);
      std::swap(keys[p], keys[m]);
      tree.Changed(p);
      tree.Changed(m);
    }
  }
}

// The record slot[k] goes to position k, each cycle of the permutation
// followed in place: a second list of a million entries is never needed.
void Permute(std::vector<FileEntry>& records, std::vector<std::uint32_t>& slot) {
  for (std::uint32_t start = 0; start < slot.size(); ++start) {
    if (slot[start] == start) continue;
    FileEntry first = std::move(records[start]);
    std::uint32_t at = start;
    while (slot[at] != start) {
      const std::uint32_t from = slot[at];
      records[at] = std::move(records[from]);
      slot[at] = at;
      at = from;
    }
    records[at] = std::move(first);
    slot[at] = at;
  }
}

// The order of the passes, as slots: position k is to hold record slot[k].
std::vector<std::uint32_t> OrderOf(const std::vector<FileEntry>& records, bool SortByName,
                                   bool ignoreCase) {
  const std::size_t n = records.size();
  // Only names compared ignoring case need copies.
  std::vector<std::string> upperNames;
  if (ignoreCase) {
    upperNames.reserve(n);
    for (const FileEntry& record : records) upperNames.push_back(UpperCase(record.FileName));
  }
  const auto nameOf = [&](std::size_t i) -> std::string_view {
    return ignoreCase ? std::string_view(upperNames[i]) : std::string_view(records[i].FileName);
  };
  std::vector<Key> area, name;
  {
    std::vector<std::string_view> texts(n);
    for (std::size_t i = 0; i < n; ++i) texts[i] = records[i].Area;
    area = Ranks(texts);
    for (std::size_t i = 0; i < n; ++i) texts[i] = nameOf(i);
    name = Ranks(texts);
  }

  std::vector<std::uint32_t> slot(n);
  std::iota(slot.begin(), slot.end(), 0u);

  SelectionPass(slot, area, [](std::uint32_t, std::uint32_t) { return true; });
  const auto sameArea = [&](std::uint32_t a, std::uint32_t b) { return area[a] == area[b]; };
  if (SortByName) {
    SelectionPass(slot, name, sameArea);
  } else {
    std::vector<std::string_view> extensions(n);
    for (std::size_t i = 0; i < n; ++i) extensions[i] = ExtensionOf(nameOf(i));
    const std::vector<Key> extension = Ranks(extensions);
    extensions = {};
    SelectionPass(slot, extension, sameArea);
    SelectionPass(slot, name, [&](std::uint32_t a, std::uint32_t b) {
      return area[a] == area[b] && extension[a] == extension[b];
    });
  }
  return slot;
}

void Order(EntryList& entries, bool SortByName, bool ignoreCase) {
  std::vector<FileEntry>& records = entries.records();
  if (records.size() < 2) return;
  std::vector<std::uint32_t> slot = OrderOf(records, SortByName, ignoreCase);
  Permute(records, slot);
}

}  // namespace

void OrderEntries(EntryList& entries, bool SortByName) { Order(entries, SortByName, false); }

void OrderEntriesIgnoringCase(EntryList& entries, bool SortByName) { Order(entries, SortByName, true); }

}  // namespace fileroll
