#include "post/packet.h"

#include <array>
#include <cassert>

#include "base/text.h"
#include "post/message_text.h"
#include "post/product.h"

namespace fileroll {

namespace {

constexpr std::uint16_t kPacketType = 2;
constexpr std::uint16_t kMessageType = 2;
constexpr std::uint16_t kPointNet = 0xFFFF;
constexpr std::uint16_t kCapabilities = 0x0001;  // type 2+
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void PutWord(std::string& out, unsigned word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>((word >> 8) & 0xFF);
}

void PutByte(std::string& out, unsigned byte) { out += static_cast<char>(byte & 0xFF); }

void PutField(std::string& out, std::string_view text, std::size_t max, Charset of) {
  out += CutBytes(text, max, of);
  out += '\0';
}

}  // namespace

std::string PacketHeader(const FtnAddress& a, const LocalTime& t, std::string_view password) {
  const bool point = a.point != 0;
  std::string h;
  PutWord(h, a.node);  // origin
  PutWord(h, a.node);  // destination
  PutWord(h, static_cast<unsigned>(t.year));
  PutWord(h, static_cast<unsigned>(t.month - 1));
  for (const int part : {t.day, t.hour, t.minute, t.second}) PutWord(h, static_cast<unsigned>(part));
  PutWord(h, 0);  // baud
  PutWord(h, kPacketType);
  PutWord(h, point ? kPointNet : a.net);
  PutWord(h, a.net);
  PutByte(h, kProductCode);
  PutByte(h, kVersionMajor);
  h += FitText(password, kMaxPassword, '\0');
  PutWord(h, a.zone);
  PutWord(h, a.zone);
  PutWord(h, point ? a.net : 0);  // auxNet
  PutWord(h, kCapabilities << 8);  // the byte-swapped copy
  PutByte(h, kProductCode >> 8);
  PutByte(h, kVersionMinor);
  PutWord(h, kCapabilities);
  PutWord(h, a.zone);
  PutWord(h, a.zone);
  PutWord(h, a.point);
  PutWord(h, a.point);
  h.resize(kPacketHeaderSize, '\0');  // no product-specific data
  return h;
}

std::string MessageDate(const LocalTime& t) {
  const auto two = [](int value) { return TwoDigits(static_cast<unsigned>(value % 100)); };
  const std::string date = two(t.day) + ' ' + kMonths[static_cast<std::size_t>(t.month - 1) % 12] +
                           ' ' + two(t.year) + "  " + two(t.hour) + ':' + two(t.minute) + ':' +
                           two(t.second);
  return date + '\0';
}

std::string PackedMessage(const Post& post, std::string_view subject, std::string_view text) {
  const FtnAddress& a = post.address;
  std::string m;
  PutWord(m, kMessageType);
  PutWord(m, a.node);  // origin
  PutWord(m, a.node);  // destination
  PutWord(m, a.net);
  PutWord(m, a.net);
  PutWord(m, 0);  // attribute
  PutWord(m, 0);  // cost
  m += MessageDate(post.time);
  PutField(m, post.to, kMaxNameField, post.charset);
  PutField(m, post.from, kMaxNameField, post.charset);
  PutField(m, subject, kMaxSubjectField, post.charset);
  m += text;
  m += '\0';
  return m;
}

std::string BuildPacket(const Post& post, std::string_view report, const std::vector<Part>& parts,
                        const std::vector<std::uint32_t>& serials) {
  assert(serials.size() == parts.size());
  std::string packet = PacketHeader(post.address, post.time, post.password);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string text = MessageText(post, serials[k], PartLines(report, parts[k]));
    packet += PackedMessage(post, PartSubject(post.subject, k + 1, parts.size(), post.charset), text);
  }
  PutWord(packet, 0);
  return packet;
}

}  // namespace fileroll
