/*
 * Reads FidoNet messages back out of raw bytes in two layouts: a packet holding a run of messages,
 * and a single stored message. Both readers take little-endian header words at fixed offsets and
 * split the text with the same helper, so the MSGID and word queries work on either result. A
 * malformed packet is rejected whole, while a short stored message just yields zeros and empty
 * strings.
 */
#include "ftn_messages.h"

#include <algorithm>
#include <cstdint>

namespace fileroll::testing {

namespace {

constexpr std::size_t kPacketHeader = 58;
// Message type, four address words, attribute, cost, the 20-byte date.
constexpr std::size_t kPackedFixed = 14 + 20;
constexpr std::size_t kStoredHeader = 190;

// A closing CR adds no empty last line, but an inner empty line is kept: "a\r\rb\r" gives "a", ""
// and "b". An LF stays in its line.
std::vector<std::string> CrLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\r', from), text.size());
    lines.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The NUL-terminated field at `*at`, which then moves past the NUL.
std::optional<std::string> TakeField(std::string_view bytes, std::size_t* at) {
  const std::size_t end = bytes.find('\0', *at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string field(bytes.substr(*at, end - *at));
  *at = end + 1;
  return field;
}

// Low byte first: the bytes 34 12 read as 0x1234. Without the casts, bytes from 0x80 up could be
// sign-extended and spoil the high bits.
unsigned WordAt(std::string_view bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return 0;
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint16_t Word16(std::string_view bytes, std::size_t at) { return static_cast<std::uint16_t>(WordAt(bytes, at)); }

// The text of a fixed-size field, up to its first NUL.
std::string FixedField(std::string_view bytes, std::size_t at, std::size_t size) {
  if (at >= bytes.size()) return {};
  const std::string_view raw = bytes.substr(at, size);
  return std::string(raw.substr(0, raw.find('\0')));
}

}  // namespace

std::optional<std::vector<FtnMessage>> ReadPacket(std::string_view bytes) {
  if (bytes.size() < kPacketHeader + 2) return std::nullopt;
  std::vector<FtnMessage> messages;
  std::size_t at = kPacketHeader;
  for (;;) {
    if (at + 2 > bytes.size()) return std::nullopt;
    const std::string_view type = bytes.substr(at, 2);
    // The length is spelled out because a literal measured by its first NUL would be an empty view
    // here.
    if (type == std::string_view("\0\0", 2)) break;
    if (type != std::string_view("\2\0", 2) || at + kPackedFixed > bytes.size()) return std::nullopt;
    const FtnAddress orig{0, Word16(bytes, at + 6), Word16(bytes, at + 2), 0};
    const FtnAddress dest{0, Word16(bytes, at + 8), Word16(bytes, at + 4), 0};
    const unsigned attribute = WordAt(bytes, at + 10);
    at += kPackedFixed;
    const auto to = TakeField(bytes, &at);
    const auto from = TakeField(bytes, &at);
    const auto subject = TakeField(bytes, &at);
    const auto text = TakeField(bytes, &at);
    // A failed TakeField leaves `at` unmoved and returns nothing, so the four results can be
    // checked together.
    if (!to || !from || !subject || !text) return std::nullopt;
    messages.push_back(FtnMessage{*from, *to, *subject, CrLines(*text), orig, dest, attribute});
  }
  // `at` still stands on the end word, which must be the last two bytes.
  if (at + 2 != bytes.size()) return std::nullopt;
  return messages;
}

FtnMessage ReadStoredMessage(std::string_view bytes) {
  const std::string text = FixedField(bytes, kStoredHeader, std::string_view::npos);
  // After the date: times read, then the words below, then the reply links.
  const FtnAddress orig{Word16(bytes, 178), Word16(bytes, 172), Word16(bytes, 168), Word16(bytes, 182)};
  // In this layout the destination node (166) precedes the origin node (168), the reverse of the
  // packed header.
  const FtnAddress dest{Word16(bytes, 176), Word16(bytes, 174), Word16(bytes, 166), Word16(bytes, 180)};
  return FtnMessage{FixedField(bytes, 0, 36), FixedField(bytes, 36, 36), FixedField(bytes, 72, 72), CrLines(text),
                    orig, dest, WordAt(bytes, 186)};
}

std::string Msgid(const FtnMessage& message) {
  constexpr std::string_view kKludge = "\x01MSGID: ";
  for (const std::string& line : message.lines) {
    if (line.starts_with(kKludge)) return line.substr(kKludge.size());
  }
  return {};
}

// A line counts once however often it holds `word`; an empty `word` matches each line.
std::size_t LinesWith(const std::vector<FtnMessage>& messages, std::string_view word) {
  std::size_t count = 0;
  for (const FtnMessage& m : messages) {
    count += static_cast<std::size_t>(std::count_if(m.lines.begin(), m.lines.end(), [&](const std::string& line) {
      return line.find(word) != std::string::npos;
    }));
  }
  return count;
}

}  // namespace fileroll::testing
