#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "base/status.h"
#include "base/text.h"
#include "config/run_context.h"
#include "lists/entry_list.h"
#include "platform/env.h"

namespace fileroll {

// The keywords of the TIC lines read here: each the first word of its line.
inline constexpr std::string_view kLongDescKey = "LDESC";
inline constexpr std::string_view kDescKey = "DESC";
inline constexpr std::string_view kOriginKey = "ORIGIN";
inline constexpr std::string_view kFromKey = "FROM";

// Gathers a TIC's description lines as its lines go by: the LDESC lines when
// there are any and they are wanted, otherwise the DESC lines, as a first
// pass for LDESC and a second for DESC would give. The chosen lines come out
// trimmed, their soft characters mapped when the report's set wants it, and
// packed, each behind a one-byte length.
class DescriptionLines {
 public:
  explicit DescriptionLines(const Settings& settings)
      : useLongDesc_(settings.useLongDesc), mapSoftChars_(MapsSoftChars(settings)) {}
  // Ready for the next TIC, the room kept: a scan gathers the lines of a
  // hundred thousand TICs in a few.
  void Clear();
  void Take(std::string_view line) {
    // Most lines of a TIC start with some other letter: passed over here,
    // where the scan's loop makes no call for them.
    const char lead = KeyLetter(line);
    if (lead == 'L' || lead == 'D') TakeKeyed(line);
  }
  std::string_view Packed() const { return !long_.empty() ? long_ : short_; }

 private:
  void TakeKeyed(std::string_view line);

  bool useLongDesc_;
  bool mapSoftChars_;
  std::string long_;
  std::string short_;
};

// Where a TIC's file was hatched and who sent it here: the first word of
// the value of its Origin and From lines, as written (the last line of each
// wins); empty when it has no such line or the line no value.
struct TicAddresses {
  std::string origin;
  std::string from;
};

// Takes an Origin or From line (the keyword as the first word of the line,
// in any case) into `addresses`; other lines change nothing.
void TakeAddressLine(TicAddresses& addresses, std::string_view line);

// The line a report shows for them, "Origin: <origin>, From: <from>", with
// only the parts the TIC has (at most 255 characters); empty for neither.
std::string AddressLine(const TicAddresses& addresses);

// Appends the addresses packed as description lines are, the origin first:
// the start of a kept record that holds them.
void PackAddresses(const TicAddresses& addresses, std::string& packed);

// Refills `list` with packed lines, or with the single line "Description Not
// Available" when there are none. With `withAddresses` the packed record
// starts with PackAddresses, and their AddressLine, when there is one,
// follows the description lines as a line marked `addresses`.
void UnpackDescriptions(std::string_view packed, DescList& list, bool withAddresses = false);
// The lines UnpackDescriptions gives, handed to `line(text, addresses)` one
// by one as views (into `packed` but for "Description Not Available" and
// the addresses'), for a reader that keeps them elsewhere.
template <typename Line>
void ForEachPackedLine(std::string_view packed, bool withAddresses, Line line) {
  const auto next = [&packed] {
    const std::size_t length = static_cast<unsigned char>(packed[0]);
    const std::string_view text = packed.substr(1, length);
    packed.remove_prefix(std::min(packed.size(), 1 + length));
    return text;
  };
  TicAddresses addresses;
  if (withAddresses && packed.size() >= 2) {
    addresses.origin = next();
    addresses.from = next();
  }
  const bool none = packed.empty();
  while (!packed.empty()) line(next(), false);
  if (none) line(kNoDescription, false);
  if (withAddresses) {
    const std::string text = AddressLine(addresses);
    if (!text.empty()) line(std::string_view(text), true);
  }
}

// Refills `list` with the LDESC or DESC lines of the TIC `ticName` in the TIC
// folder `tics`, or with the single line "Description Not Available" (also
// when the TIC is gone), and, when the report shows them (showTicOrigin),
// the line of its addresses as UnpackDescriptions adds it. A TIC that is
// there but cannot be read fails.
Status CollectDescriptions(const RunContext& ctx, Folder& tics, const std::string& ticName,
                           DescList& list);

// The value of the TIC's Areadesc line (a keyword as the first word of the
// line, in any case; the last such line wins), trimmed, or empty when it has
// none or is gone. A TIC that is there but cannot be read fails.
Status ReadTicAreaDesc(Folder& tics, const std::string& ticName, std::string* areaDesc);

}  // namespace fileroll
