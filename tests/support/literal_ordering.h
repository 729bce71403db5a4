// The four exchange passes of the entry ordering, written down literally:
// quadratic, kept as the reference that the fast ordering must equal.
#pragma once

#include <cstdint>
#include <utility>

#include "lists/entry_list.h"
#include "base/text.h"

namespace fileroll::literal {

// Selection by exchange over every position p: m starts at p and becomes
// every later q for which `better(q, m, p)` holds; then p and m exchange
// their contents.
template <typename Better>
void ExchangePass(EntryList& entries, Better better) {
  auto& at = entries.records();
  const auto n = static_cast<std::size_t>(FileCount(entries));
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t m = p;
    for (std::size_t q = p + 1; q < n; ++q) {
      if (better(at[q], at[m], at[p])) m = q;
    }
    if (m != p) std::swap(at[p], at[m]);
  }
}

inline bool Less(std::string_view a, std::string_view b) { return CompareBytes(a, b) < 0; }

inline void AreaPass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry&) {
    return Less(q.area, m.area);
  });
}

inline void NamePass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(q.fileName, m.fileName) && q.area == p.area;
  });
}

inline void ExtensionPass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(ExtensionOf(q.fileName), ExtensionOf(m.fileName)) && q.area == p.area;
  });
}

inline void ExtensionNamePass(EntryList& entries) {
  ExchangePass(entries, [](const FileEntry& q, const FileEntry& m, const FileEntry& p) {
    return Less(q.fileName, m.fileName) && q.area == p.area &&
           ExtensionOf(q.fileName) == ExtensionOf(p.fileName);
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
