// The admitted entries of a run and the description lines of the entry being
// written. Positions count from 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fileroll {

// A reference to an entry's description lines as the scan kept them.
constexpr std::uint64_t kNotKept = 0;

struct FileEntry {
  std::string ticName;
  std::string fileName;
  std::string area;
  std::int64_t size = 0;
  std::uint64_t descRef = kNotKept;
};

struct DescLine {
  std::string text;
  // The TIC's Origin and From addresses, after the description lines: its
  // own text, not a description, so CUTDESC and CSIZE keep it.
  bool addresses = false;
};

template <typename Record>
class PositionList {
 public:
  void Reset() {
    records_.clear();
    order_.clear();
  }
  // Before any Reorder.
  void Add(const Record& record) { records_.push_back(record); }
  void Add(Record&& record) { records_.push_back(std::move(record)); }
  // The record at position k, 0 <= k < Count().
  const Record& At(std::int64_t k) const {
    const auto at = static_cast<std::size_t>(k);
    return records_[order_.empty() ? at : order_[at]];
  }
  std::int64_t Count() const { return static_cast<std::int64_t>(records_.size()); }

  // From now on position k holds what position order[k] held. The
  // records stay where they are: moving a million of them into place costs
  // more than all the look-ups through the order.
  void Reorder(std::vector<std::uint32_t> order) {
    if (!order_.empty()) {
      for (std::uint32_t& at : order) at = order_[at];
    }
    order_ = std::move(order);
  }

  // The records as added, whatever the order.
  std::vector<Record>& records() { return records_; }
  const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
  std::vector<std::uint32_t> order_;  // empty: as added
};

using EntryList = PositionList<FileEntry>;
using DescList = PositionList<DescLine>;

}  // namespace fileroll

namespace fileroll {

inline void ResetEntryList(EntryList& list) { list.Reset(); }
inline void AddEntry(EntryList& list, const FileEntry& entry) { list.Add(entry); }
inline void AddEntry(EntryList& list, FileEntry&& entry) { list.Add(std::move(entry)); }
inline const FileEntry& EntryAt(const EntryList& list, std::int64_t k) { return list.At(k); }
inline std::int64_t FileCount(const EntryList& list) { return list.Count(); }

inline void ResetDescList(DescList& list) { list.Reset(); }
inline void AddDescLine(DescList& list, const DescLine& line) { list.Add(line); }
inline const DescLine& DescLineAt(const DescList& list, std::int64_t k) { return list.At(k); }
inline std::int64_t DescCount(const DescList& list) { return list.Count(); }

}  // namespace fileroll
