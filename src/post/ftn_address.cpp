/*
 * Reads an address in one pass from left to right, the parts sharing one position in the text, and
 * writes one back out. Once a part fails, the parts after it are not read.
 */
#include "post/ftn_address.h"

namespace fileroll {

namespace {

// Reads a decimal number of 0 to 65535 at `at`, then expects `end` after it
// (or the end of the text when `end` is NUL). Advances `at` past both.
std::optional<std::uint16_t> ReadPart(std::string_view text, std::size_t& at, char end) {
  std::uint32_t value = 0;
  const std::size_t from = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    // Checked at each digit: `value` is at most 65535 before the next step, and 65535 * 10 + 9
    // fits in 32 bits, however many digits follow.
    if (value > 0xFFFF) return std::nullopt;
    ++at;
  }
  if (at == from) return std::nullopt;
  if (end == '\0') {
    if (at != text.size()) return std::nullopt;
  } else {
    if (at == text.size() || text[at] != end) return std::nullopt;
    ++at;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  // A dot anywhere makes the point required: "2:5020/1." fails, while "2:5020/1" gets point 0.
  const bool isPoint = text.find('.') != std::string_view::npos;
  std::size_t at = 0;
  const auto zone = ReadPart(text, at, ':');
  const auto net = zone ? ReadPart(text, at, '/') : std::nullopt;
  const auto node = net ? ReadPart(text, at, isPoint ? '.' : '\0') : std::nullopt;
  const auto point = node && isPoint ? ReadPart(text, at, '\0') : std::optional<std::uint16_t>(0);
  // A `node` that was read implies a `zone` that was read, so `*zone` is valid here.
  if (!node || !point || *zone == 0) return std::nullopt;
  return FtnAddress{*zone, *net, *node, *point};
}

std::string FormatFtnAddress(const FtnAddress& a) {
  std::string text = std::to_string(a.zone) + ':' + FormatNetNode(a);
  if (a.point != 0) text += '.' + std::to_string(a.point);
  return text;
}

std::string FormatNetNode(const FtnAddress& a) {
  return std::to_string(a.net) + '/' + std::to_string(a.node);
}

}  // namespace fileroll
