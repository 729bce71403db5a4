// The admitted entries of a run and the description lines of the entry being
// written. Positions are 1-based; a position outside 1..count wraps around as
// in a ring (0 and below give the first record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fileroll {

// A reference to an entry's description lines as the scan kept them.
constexpr std::uint64_t kNotKept = 0;

struct FileEntry {
  std::string TicName;
  std::string FileName;
  std::string Area;
  std::int64_t Size = 0;
  std::uint64_t DescRef = kNotKept;
};

struct DescLine {
  std::string Text;
};

template <typename Record>
class RingList {
 public:
  void Reset() { records_.clear(); }
  void Add(const Record& record) { records_.push_back(record); }
  // A copy of the record at position k; the list must not be empty.
  Record Fetch(std::int64_t k) const {
    const std::int64_t count = Count();
    if (k <= 1) return records_.front();
    return records_[static_cast<std::size_t>((k - 1) % count)];
  }
  std::int64_t Count() const { return static_cast<std::int64_t>(records_.size()); }

  std::vector<Record>& records() { return records_; }
  const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
};

using EntryList = RingList<FileEntry>;
using DescList = RingList<DescLine>;

}  // namespace fileroll

namespace fileroll {

inline void ResetEntryList(EntryList& list) { list.Reset(); }
inline void AddEntry(EntryList& list, const FileEntry& entry) { list.Add(entry); }
inline FileEntry FetchEntry(const EntryList& list, std::int64_t k) { return list.Fetch(k); }
inline std::int64_t FileCount(const EntryList& list) { return list.Count(); }

inline void ResetDescList(DescList& list) { list.Reset(); }
inline void AddDescLine(DescList& list, const DescLine& line) { list.Add(line); }
inline DescLine FetchDescLine(const DescList& list, std::int64_t k) { return list.Fetch(k); }
inline std::int64_t DescCount(const DescList& list) { return list.Count(); }

}  // namespace fileroll
