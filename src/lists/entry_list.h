// The admitted entries of a run and the description lines of the entry being
// written. Positions are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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
class PositionList {
 public:
  void Reset() { records_.clear(); }
  void Add(const Record& record) { records_.push_back(record); }
  void Add(Record&& record) { records_.push_back(std::move(record)); }
  // The record at position k, 1 <= k <= Count().
  const Record& Fetch(std::int64_t k) const { return records_[static_cast<std::size_t>(k - 1)]; }
  std::int64_t Count() const { return static_cast<std::int64_t>(records_.size()); }

  std::vector<Record>& records() { return records_; }
  const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
};

using EntryList = PositionList<FileEntry>;
using DescList = PositionList<DescLine>;

}  // namespace fileroll

namespace fileroll {

inline void ResetEntryList(EntryList& list) { list.Reset(); }
inline void AddEntry(EntryList& list, const FileEntry& entry) { list.Add(entry); }
inline void AddEntry(EntryList& list, FileEntry&& entry) { list.Add(std::move(entry)); }
inline const FileEntry& FetchEntry(const EntryList& list, std::int64_t k) { return list.Fetch(k); }
inline std::int64_t FileCount(const EntryList& list) { return list.Count(); }

inline void ResetDescList(DescList& list) { list.Reset(); }
inline void AddDescLine(DescList& list, const DescLine& line) { list.Add(line); }
inline const DescLine& FetchDescLine(const DescList& list, std::int64_t k) { return list.Fetch(k); }
inline std::int64_t DescCount(const DescList& list) { return list.Count(); }

}  // namespace fileroll
