#include "report/wrapping.h"

#include "base/text.h"

namespace fileroll {

void SplitDescription(PassState& state, std::uint8_t width) {
  std::string& rest = state.DescRest;
  if (rest.size() <= width) {
    state.DescHead = rest;
    rest.clear();
    return;
  }
  // Positions are 1-based: p is the break space, or `width` when none.
  std::size_t p = width;
  while (p >= 1 && rest[p - 1] != ' ') --p;
  if (p == 0) p = width;
  state.DescHead = p > 1 ? rest.substr(0, p - 1) : std::string();
  rest.erase(0, p - 1);
  TrimSpaces(rest);
  TrimSpaces(state.DescHead);
}

void WriteContinuations(const Page& page, PassState& state, Hook continuationLine) {
  const Settings& settings = page.ctx.settings;
  if (settings.CutDesc) return;
  do {
    SplitDescription(state, state.DescWidth);
    if (!state.DescHead.empty() && (settings.CSize == 0 || state.DescLineNo <= settings.CSize)) {
      continuationLine(page);
    }
    ++state.DescLineNo;
  } while (!state.DescRest.empty());
}

}  // namespace fileroll
