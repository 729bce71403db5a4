// Descriptions wrapped at word boundaries onto continuation lines.
#pragma once

#include <cstdint>

#include "report/pass_state.h"

namespace fileroll {

// Splits descRemainder into descPiece, at most `width` - 1 characters broken
// at the last space within the first `width`, and the remainder; a text of
// up to `width` characters stays whole. Both pieces are trimmed. Characters
// are counted in the set descOf.
void SplitDescription(PassState& state, std::uint8_t width);

// Writes the rest of the current description line as continuation lines of
// descWidth, counting every turn in descTurn, also those that write nothing
// because the piece is empty or continuationLimit is reached. Nothing at all
// with cutDesc.
void WriteContinuations(const Page& page, PassState& state, Hook continuationLine);

// Writes the whole of the current line as continuation lines of descWidth,
// whatever cutDesc and continuationLimit: for a TIC's own text that is not a
// description (its addresses), which neither cuts nor limits.
void WriteWholeLine(const Page& page, PassState& state, Hook continuationLine);

}  // namespace fileroll
