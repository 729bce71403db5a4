// One run's post of a report into an echo, or as a netmail to one address:
// what its messages, and the packet that holds them, are made of.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/charset.h"
#include "platform/clock.h"
#include "post/ftn_address.h"

namespace fileroll {

// The longest texts the packet's fields hold.
inline constexpr std::size_t kMaxNameField = 35;     // From and To
inline constexpr std::size_t kMaxSubjectField = 71;  // with the part numbers
inline constexpr std::size_t kMaxPassword = 8;
// The longest origin line, address and all (FTS-0004), and the longest echo
// tag: crashmail keeps no more of a tag, so a longer one could be taken for
// another echo.
inline constexpr std::size_t kMaxOriginLine = 79;
inline constexpr std::size_t kMaxEchoTag = 79;

struct Post {
  // From the settings, checked, in the report's set and cut to their fields
  // (the origin to its line).
  FtnAddress address;  // the packet's and messages' origin (and an echo post's destination)
  std::string echo;    // empty for a netmail
  // A netmail's destination: a private message to this node or point, To
  // its addressee's name, with no echo. None: an echo post.
  std::optional<FtnAddress> netmailTo;
  std::string from;
  std::string to;
  std::string subject;  // without the part numbers
  std::string origin;    // an echo post's; a netmail has no origin line
  std::string password;  // empty: none
  // From the run.
  LocalTime time;            // the packet's and the messages' date
  int utcOffsetMinutes = 0;  // of `time`; negative west of UTC
  Charset charset = Charset::kCp866;  // the report's set, which the CHRS kludge names
};

}  // namespace fileroll
