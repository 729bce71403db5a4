#include "report/wrapping.h"

#include "base/charset.h"
#include "base/text.h"

namespace fileroll {

void SplitDescription(PassState& state, std::uint8_t width) {
  const std::string_view rest = state.descRemainder;
  const Charset of = state.descOf;
  if (CharacterCount(rest, of) <= width) {
    state.descPiece = rest;
    state.descRemainder = {};
    return;
  }
  // The break is the last space within the first `width` characters or,
  // when there is none, the start of the width-th character. A space is one
  // byte in every set, so the bytes are searched.
  const std::size_t space = rest.substr(0, BytesOfCharacters(rest, width, of)).rfind(' ');
  const std::size_t at = space != std::string_view::npos ? space : BytesOfCharacters(rest, width - 1, of);
  state.descPiece = TrimmedSpaces(rest.substr(0, at));
  state.descRemainder = TrimmedSpaces(rest.substr(at));
}

namespace {

// Turn by turn, splits the rest of the current line at descWidth and writes
// each piece that is not empty, up to the turn `limit` (0: every turn);
// every turn counts in descTurn.
void WritePieces(const Page& page, PassState& state, Hook continuationLine, std::uint16_t limit) {
  do {
    SplitDescription(state, state.descWidth);
    if (!state.descPiece.empty() && (limit == 0 || state.descTurn <= limit)) continuationLine(page);
    ++state.descTurn;
  } while (!state.descRemainder.empty());
}

}  // namespace

void WriteContinuations(const Page& page, PassState& state, Hook continuationLine) {
  const Settings& settings = page.ctx.settings;
  if (settings.cutDesc) return;
  WritePieces(page, state, continuationLine, settings.continuationLimit);
}

void WriteWholeLine(const Page& page, PassState& state, Hook continuationLine) {
  WritePieces(page, state, continuationLine, 0);
}

}  // namespace fileroll
