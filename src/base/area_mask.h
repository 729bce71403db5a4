// The areas a report takes, as masks of fileroll.cfg: * for any run of
// characters, ? for any one, in any case; a mask written with a leading !
// excludes the areas it matches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fileroll {

// The longest area tag a TIC gives: its first characters are kept.
inline constexpr std::size_t kMaxAreaTag = 80;

struct AreaMask {
  std::string pattern;   // upper case, without the !
  bool exclude = false;  // written with a leading !

  bool operator==(const AreaMask&) const = default;
};

struct AreaSelection {
  std::vector<AreaMask> masks;  // in the order written

  // Whether `area` (upper case, as the scan keeps it) is taken: some mask
  // that includes matches it, and no exclusion does.
  bool Takes(std::string_view area) const;

  bool operator==(const AreaSelection&) const = default;
};

// Whether `pattern` (upper case) matches all of `area`.
bool MaskMatches(std::string_view pattern, std::string_view area);

// The masks of one AREAS value, blank-separated, upper-cased.
std::vector<AreaMask> ParseAreaMasks(std::string_view value);

// The first include mask whose every area an exclusion takes too, so that it
// takes none (R50.ADULT beside !R50.*), with that exclusion; nothing when
// every include mask can take an area.
struct DeadMask {
  std::string mask;
  std::string exclusion;
};
std::optional<DeadMask> FindDeadMask(const AreaSelection& selection);

}  // namespace fileroll
