/*
 * Builds a packet in memory by appending bytes in the order they go out. The header comes first,
 * taken from the first post; then each part of each post is turned into message text, wrapped with
 * its addresses, date and names, and added. The fields have no tags or lengths, so a reader finds
 * them only by position or by a closing NUL: the order and width of the appends are the format.
 */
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
// A netmail's attribute word (FTS-0001): Private, and Local, as it is
// written on this system.
constexpr std::uint16_t kPrivate = 0x0001;
constexpr std::uint16_t kLocal = 0x0100;
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void PutWord(std::string& out, unsigned word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>((word >> 8) & 0xFF);
}

void PutByte(std::string& out, unsigned byte) { out += static_cast<char>(byte & 0xFF); }

// Takes up to `max` bytes and then the NUL, so a name field is 36 bytes at most and a subject 72.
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
  // Months count from 0 in the header: January is written as 0.
  PutWord(h, static_cast<unsigned>(t.month - 1));
  for (const int part : {t.day, t.hour, t.minute, t.second}) PutWord(h, static_cast<unsigned>(part));
  PutWord(h, 0);  // baud
  PutWord(h, kPacketType);
  // For the point 2:5020/1.5 this word is 0xFFFF and the auxiliary net word below holds 5020; for
  // a node they hold the net and 0.
  PutWord(h, point ? kPointNet : a.net);
  PutWord(h, a.net);
  PutByte(h, kProductCode);
  PutByte(h, kVersionMajor);
  // This has to come to exactly kMaxPassword bytes, padded with NULs, or every field after it
  // moves.
  h += FitText(password, kMaxPassword, '\0');
  PutWord(h, a.zone);
  PutWord(h, a.zone);
  PutWord(h, point ? a.net : 0);  // auxNet
  // With the low byte first, this gives the bytes 00 01, and the plain word further down gives 01
  // 00.
  PutWord(h, kCapabilities << 8);  // the byte-swapped copy
  PutByte(h, kProductCode >> 8);
  PutByte(h, kVersionMinor);
  PutWord(h, kCapabilities);
  PutWord(h, a.zone);
  PutWord(h, a.zone);
  PutWord(h, a.point);
  PutWord(h, a.point);
  // The fields above take 54 bytes, so this adds four NULs.
  h.resize(kPacketHeaderSize, '\0');  // no product-specific data
  return h;
}

std::string MessageDate(const LocalTime& t) {
  const auto two = [](int value) { return TwoDigits(static_cast<unsigned>(value % 100)); };
  // The remainder keeps the index inside the table whatever the month; the year 2025 gives "25".
  const std::string date = two(t.day) + ' ' + kMonths[static_cast<std::size_t>(t.month - 1) % 12] +
                           ' ' + two(t.year) + "  " + two(t.hour) + ':' + two(t.minute) + ':' +
                           two(t.second);
  // The NUL counts as a character of the string, so PackedMessage adds it along with the 19 bytes
  // of the date.
  return date + '\0';
}

std::string PackedMessage(const Post& post, std::string_view subject, std::string_view text) {
  const FtnAddress& a = post.address;
  // An echo post is addressed to this node itself; a netmail's points and
  // zones are in its kludges.
  const FtnAddress& to = post.netmailTo ? *post.netmailTo : a;
  std::string m;
  PutWord(m, kMessageType);
  PutWord(m, a.node);  // origin
  PutWord(m, to.node);
  PutWord(m, a.net);
  PutWord(m, to.net);
  PutWord(m, post.netmailTo ? kPrivate | kLocal : 0);  // attribute
  PutWord(m, 0);  // cost
  m += MessageDate(post.time);
  PutField(m, post.to, kMaxNameField, post.charset);
  PutField(m, post.from, kMaxNameField, post.charset);
  PutField(m, subject, kMaxSubjectField, post.charset);
  // The text must hold no NUL of its own, since the one added next marks its end; MessageText sees
  // to that.
  m += text;
  m += '\0';
  return m;
}

std::string BuildPacket(const std::vector<PostParts>& posts, const std::vector<std::uint32_t>& serials) {
  assert(!posts.empty());
  const Post& first = posts.front().post;
  std::string packet = PacketHeader(first.address, first.time, first.password);
  // Runs on across posts while `k` starts again in each: with posts of two and three parts, the
  // second post takes serials 2 to 4 and is numbered 1/3 to 3/3.
  std::size_t next = 0;
  for (const PostParts& p : posts) {
    for (std::size_t k = 0; k < p.parts.size(); ++k, ++next) {
      assert(next < serials.size());
      const std::string text = MessageText(p.post, serials[next], PartLines(p.report, p.parts[k]));
      packet += PackedMessage(p.post, PartSubject(p.post.subject, k + 1, p.parts.size(), p.post.charset), text);
    }
  }
  assert(next == serials.size());
  // A zero word stands where the next message's type would be, which ends the packet.
  PutWord(packet, 0);
  return packet;
}

std::string BuildPacket(const Post& post, std::string_view report, const std::vector<Part>& parts,
                        const std::vector<std::uint32_t>& serials) {
  return BuildPacket({PostParts{post, report, parts}}, serials);
}

}  // namespace fileroll
