#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/status.h"
#include "config/run_context.h"
#include "lists/entry_list.h"
#include "platform/env.h"

namespace fileroll {

// Gathers a TIC's description lines as its lines go by: the LDESC lines when
// there are any and they are wanted, otherwise the DESC lines, as a first
// pass for LDESC and a second for DESC would give. The chosen lines come out
// trimmed, their soft characters mapped when the report's set wants it, and
// packed, each behind a one-byte length.
class DescriptionLines {
 public:
  explicit DescriptionLines(const Settings& settings)
      : useLongDesc_(settings.useLongDesc), mapSoftChars_(MapsSoftChars(settings)) {}
  void Clear();
  void Take(std::string_view line);
  std::string_view Packed() const { return !long_.empty() ? long_ : short_; }
  // The packed lines, taken out.
  std::string TakePacked() { return std::move(!long_.empty() ? long_ : short_); }

 private:
  bool useLongDesc_;
  bool mapSoftChars_;
  std::string long_;
  std::string short_;
};

// Refills `list` with packed lines, or with the single line "Description Not
// Available" when there are none.
void UnpackDescriptions(std::string_view packed, DescList& list);

// Refills `list` with the LDESC or DESC lines of the TIC `ticName` in the TIC
// folder `tics`, or with the single line "Description Not Available" (also
// when the TIC is gone). A TIC that is there but cannot be read fails.
Status CollectDescriptions(const RunContext& ctx, Folder& tics, const std::string& ticName,
                           DescList& list);

// The value of the TIC's Areadesc line (a keyword as the first word of the
// line, in any case; the last such line wins), trimmed, or empty when it has
// none or is gone. A TIC that is there but cannot be read fails.
Status ReadTicAreaDesc(Folder& tics, const std::string& ticName, std::string* areaDesc);

}  // namespace fileroll
