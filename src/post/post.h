// One run's post of the report into an echo: what its packet and every
// message in it are made of.
#pragma once

#include <cstddef>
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
  FtnAddress address;  // the packet's and messages' origin and destination
  std::string echo;
  std::string from;
  std::string to;
  std::string subject;  // without the part numbers
  std::string origin;
  std::string password;  // empty: none
  // From the run.
  LocalTime time;            // the packet's and the messages' date
  int utcOffsetMinutes = 0;  // of `time`; negative west of UTC
  Charset charset = Charset::kCp866;  // the report's set, which the CHRS kludge names
};

}  // namespace fileroll
