// The messages a post reaches the echo with, read back for the tests: from
// the packets FileRoll writes and from the *.MSG files a tosser stores.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "post/ftn_address.h"

namespace fileroll::testing {

struct FtnMessage {
  std::string from, to, subject;
  std::vector<std::string> lines;  // the text's lines, CR taken off
  // The header's addresses and attribute word; a packed message holds no
  // zone or point (its kludges do), so they are 0 there.
  FtnAddress orig, dest;
  unsigned attribute = 0;
};

// The messages of a packet: the 58-byte header, packed messages of type 2,
// the end word 00 00. Nothing when `bytes` is not a whole packet of that
// shape (a field without its NUL, bytes after the end).
std::optional<std::vector<FtnMessage>> ReadPacket(std::string_view bytes);

// An *.MSG file: From 36, To 36, Subject 72 bytes, the date and ten words
// (190 bytes in all), then the NUL-terminated text.
FtnMessage ReadStoredMessage(std::string_view bytes);

// The value of the message's MSGID kludge ("2:5020/1234 0badcafe"), or
// empty when it has none.
std::string Msgid(const FtnMessage& message);

// How many lines of the messages hold `word`.
std::size_t LinesWith(const std::vector<FtnMessage>& messages, std::string_view word);

}  // namespace fileroll::testing
