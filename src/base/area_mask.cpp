#include "base/area_mask.h"

#include <algorithm>

#include "base/text.h"

namespace fileroll {

namespace {

// The longest area tag a TIC can give (the scan keeps no longer one).

// Whether `pattern` matches all of `text`: '*' takes any run of the text's
// symbols, any other pattern byte one symbol that `one` accepts. The last
// '*' seen takes one more symbol on a mismatch, so no input costs more than
// the product of the lengths, and nothing recurses.
template <typename OneMatches>
bool Glob(std::string_view pattern, std::string_view text, OneMatches one) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && one(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Whether every area `include` matches, `exclusion` matches too. The
// include mask is read as a text whose '*' only an exclusion's '*' can
// cover and whose '?' only a '?' or a '*': a sound test, never a guess.
bool Covers(std::string_view exclusion, std::string_view include) {
  return Glob(exclusion, include, [](char e, char i) { return i != '*' && (e == '?' || e == i); });
}

bool MatchesNoTag(std::string_view include) {
  return static_cast<std::size_t>(std::count_if(include.begin(), include.end(), [](char c) { return c != '*'; })) >
         kMaxAreaTag;
}

}  // namespace

bool MaskMatches(std::string_view pattern, std::string_view area) {
  return Glob(pattern, area, [](char p, char a) { return p == '?' || p == a; });
}

bool AreaSelection::Takes(std::string_view area) const {
  bool included = false;
  for (const AreaMask& mask : masks) {
    if (!MaskMatches(mask.pattern, area)) continue;
    if (mask.exclude) return false;
    included = true;
  }
  return included;
}

std::vector<AreaMask> ParseAreaMasks(std::string_view value) {
  std::vector<AreaMask> masks;
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && value[at] == ' ') ++at;
    const std::size_t end = std::min(value.find(' ', at), value.size());
    std::string_view word = value.substr(at, end - at);
    at = end;
    AreaMask mask;
    if (!word.empty() && word.front() == '!') {
      mask.exclude = true;
      word.remove_prefix(1);
    }
    if (word.empty()) continue;
    mask.pattern = UpperCase(word);
    masks.push_back(std::move(mask));
  }
  return masks;
}

std::optional<DeadMask> FindDeadMask(const AreaSelection& selection) {
  for (const AreaMask& include : selection.masks) {
    if (include.exclude) continue;
    if (MatchesNoTag(include.pattern)) return DeadMask{include.pattern, ""};
    for (const AreaMask& exclusion : selection.masks) {
      if (exclusion.exclude && Covers(exclusion.pattern, include.pattern)) {
        return DeadMask{include.pattern, exclusion.pattern};
      }
    }
  }
  return std::nullopt;
}

}  // namespace fileroll
