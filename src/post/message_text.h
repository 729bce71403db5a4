// The text of one message. An echo post's: the AREA line, the kludges, a
// part of the report, the tear and origin lines, SEEN-BY and PATH. A
// netmail's: the addressing kludges (INTL, and FMPT and TOPT for points),
// the same kludges, the part and the tear line. Lines end with CR alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "post/post.h"

namespace fileroll {

// The message's text, without the NUL that ends it in the packet. `lines`
// is a piece of the report with CR LF line ends; they become CR. The text
// holds no NUL, which would end it early: it becomes a blank. In CP866 a
// 0x8D, which readers take for a soft line break, becomes 'H' (the report's
// own rule for the CP866 letter EN) unless it is part of a UTF-8 character;
// in the other sets it is part of a character and stays. Nothing else of
// the report's bytes changes. `serial` is the MSGID's.
std::string MessageText(const Post& post, std::uint32_t serial, std::string_view lines);

// The ORIGIN text, of the set `of`, cut so that its origin line with
// `address` is at most kMaxOriginLine bytes (so as many characters at
// most, in any set), without splitting a character; blanks left at the cut
// go too.
std::string FitOrigin(std::string_view text, const FtnAddress& address, Charset of);

// How many bytes of report lines (counted as MessageText writes them, CR
// LF as one byte) a message of at most `msgSize` bytes of text has room
// for; 0 when the rest of the text alone fills it.
std::size_t ReportRoom(const Post& post, std::size_t msgSize);

// The length `lines` take in a message text: CR LF counts as one byte, and
// a missing line end at the end as one more.
std::size_t TextLength(std::string_view lines);

}  // namespace fileroll
