// The four exchange passes of the entry ordering, written down literally:
// quadratic, kept as the reference that the fast ordering must equal.
#pragma once

#include <cstdint>
#include <utility>

#include "lists/entry_list.h"
#include "base/text.h"

namespace fileroll::literal {

// Selection by exchange over positions 1..N: for every p, m starts at p and
// becomes every later q for which `better(q, m, p)` holds; then p and m
// exchange their contents.
template <typename Better>
void ExchangePass(EntryList& entries, Better better) {
  auto& at = entries.records();
  const std::int64_t n = FileCount(entries);
  for (std::int64_t p = 1; p <= n; ++p) {
    std::int64_t m = p;
    for (std::int64_t q = p + 1; q <= n; ++q) {
      if (better(at[q - 1], at[m - 1], at[p - 1])) m = q;
    }
    if (m != p) std::swap(at[p - 1], at[m - 1]);
  }
}

inline bool Less(std::string_view a, std::string_view b) { return CompareBytes(a, b) < 0; }

inline void AreaPass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry&) {
    return Less(q.Area, m.Area);
  });
}

inline void NamePass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(q.FileName, m.FileName) && q.Area == p.Area;
  });
}

inline void ExtensionPass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(ExtensionOf(q.FileName), ExtensionOf(m.FileName)) && q.Area == p.Area;
  });
}

inline void ExtensionNamePass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(q.FileName, m.FileName) && q.Area == p.Area &&
           ExtensionOf(q.FileName) == ExtensionOf(p.FileName);
  });
}

inline void OrderEntries(EntryList& entries, bool sortByName) {
  AreaPass(entries);
  if (sortByName) {
    NamePass(entries);
  } else {
    ExtensionPass(entries);
    ExtensionNamePass(entries);
  }
}

}  // namespace fileroll::literal
