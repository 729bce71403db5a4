// A FidoNet node or point address, zone:net/node[.point], without a domain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fileroll {

struct FtnAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;  // 0 for a node
};

// The address in `text`, the whole of it: decimal numbers of 0 to 65535,
// zone at least 1; nothing when it is anything else (blanks included).
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "zone:net/node", with ".point" only for a point.
std::string FormatFtnAddress(const FtnAddress& address);

// "net/node": the form of SEEN-BY and PATH lines.
std::string FormatNetNode(const FtnAddress& address);

}  // namespace fileroll
