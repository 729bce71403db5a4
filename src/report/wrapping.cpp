#include "report/wrapping.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void SplitDescription(PassState& state, std::uint8_t width) {
  std::string& rest = state.descRemainder;
  const Charset of = state.descOf;
  if (CharacterCount(rest, of) <= width) {
    state.descPiece = rest;
    rest.clear();
    return;
  }
  // The break is the last space within the first `width` characters or,
  // when there is none, the start of the width-th character. A space is one
  // byte in every set, so the bytes are searched.
  const std::size_t space = std::string_view(rest).substr(0, BytesOfCharacters(rest, width, of)).rfind(' ');
  const std::size_t at = space != std::string_view::npos ? space : BytesOfCharacters(rest, width - 1, of);
  state.descPiece.assign(rest, 0, at);  // into the room it has
  rest.erase(0, at);
  TrimSpaces(rest);
  TrimSpaces(state.descPiece);
}

void WriteContinuations(const Page& page, PassState& state, Hook continuationLine) {
  const Settings& settings = page.ctx.settings;
  if (settings.cutDesc) return;
  do {
    SplitDescription(state, state.descWidth);
    const bool withinLimit =
        settings.continuationLimit == 0 || state.descTurn <= settings.continuationLimit;
    if (!state.descPiece.empty() && withinLimit) {
      continuationLine(page);
    }
    ++state.descTurn;
  } while (!state.descRemainder.empty());
}

}  // namespace fileroll
