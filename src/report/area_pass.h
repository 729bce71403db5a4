// The body of views 1 to 3: one pass over the ordered entries that groups
// them by area, keeps the counters and lets the layout write at fixed points.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "lists/entry_list.h"
#include "report/pass_state.h"

namespace fileroll {

// Fills a DescList with the description lines of the entry's TIC; at least
// one line.
using DescriptionSource = std::function<Status(const FileEntry& entry, DescList& list)>;

// An entry's description lines as the pass writes them: their texts stand
// in `bytes`, control bytes blanked, and a line is a stretch of them.
struct EntryLines {
  struct Line {
    std::size_t at = 0;
    std::size_t size = 0;
    bool addresses = false;  // as DescLine's
  };
  std::string bytes;
  std::vector<Line> lines;
  DescList whole;  // room for a DescriptionSource's lines

  std::string_view Text(std::size_t k) const { return std::string_view(bytes).substr(lines[k].at, lines[k].size); }
  void Clear() {
    bytes.clear();
    lines.clear();
  }
  // Appends a line, blanked.
  void Add(std::string_view text, bool addresses);
  // Holds the lines of `list`, blanked.
  void Assign(const DescList& list);
};

// Fills EntryLines with the description lines of the entry's TIC; at least
// one line. Without one, the pass asks the DescriptionSource.
using LineSource = std::function<Status(const FileEntry& entry, EntryLines& lines)>;

// Gives the Areadesc value of the entry's TIC, or empty when it has none.
using AreaDescSource = std::function<Status(const FileEntry& entry, std::string* areaDesc)>;

// Told of an entry that is to be described soon, while one before it is
// written: the source may ask the memory for its lines ahead.
using DescriptionHint = std::function<void(const FileEntry& entry)>;

// Writes every entry with `layout`; reads areadesc.fch once. With
// ticAreaDesc an area that areadesc.fch lacks is described by
// `ticAreaDesc`, when there is one; `expect`, when given, is told of each
// entry two ahead of `describe`, or of `lines` when given.
Status WriteAreaPass(const RunContext& ctx, const EntryList& entries, const Layout& layout,
                     const DescriptionSource& describe, PassState& state, ReportFile& out,
                     const AreaDescSource& ticAreaDesc = {}, const DescriptionHint& expect = {},
                     const LineSource& lines = {});

}  // namespace fileroll
