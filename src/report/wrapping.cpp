#include "report/wrapping.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void SplitDescription(PassState& state, std::uint8_t width) {
  std::string& rest = state.DescRest;
  const Charset of = state.DescOf;
  if (CharacterCount(rest, of) <= width) {
    state.DescHead = rest;
    rest.clear();
    return;
  }
  // Positions are 1-based bytes: p is the break space within the first
  // `width` characters, or the start of the width-th character when none.
  // A space is one byte in every set, so the bytes are searched.
  std::size_t p = BytesOfCharacters(rest, width, of);
  while (p >= 1 && rest[p - 1] != ' ') --p;
  if (p == 0) p = BytesOfCharacters(rest, width - 1, of) + 1;
  state.DescHead.assign(rest, 0, p - 1);  // into the room it has
  rest.erase(0, p - 1);
  TrimSpaces(rest);
  TrimSpaces(state.DescHead);
}

void WriteContinuations(const Page& page, PassState& state, Hook continuationLine) {
  const Settings& settings = page.ctx.settings;
  if (settings.cutDesc) return;
  do {
    SplitDescription(state, state.DescWidth);
    const bool withinLimit =
        settings.continuationLimit == 0 || state.DescLineNo <= settings.continuationLimit;
    if (!state.DescHead.empty() && withinLimit) {
      continuationLine(page);
    }
    ++state.DescLineNo;
  } while (!state.DescRest.empty());
}

}  // namespace fileroll
