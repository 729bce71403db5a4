// A type 2+ packet: the 58-byte header, one packed message per part of
// each report posted, and the two NUL bytes that end it. All words are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "post/ftn_address.h"
#include "post/post.h"
#include "post/report_split.h"

namespace fileroll {

inline constexpr std::size_t kPacketHeaderSize = 58;

// The packet header from `address` to itself, dated `time`. A point's
// header carries net 0xFFFF and its net in the auxiliary net word.
std::string PacketHeader(const FtnAddress& address, const LocalTime& time,
                         std::string_view password);

// "DD Mon YY  HH:MM:SS" and a NUL: the 20 bytes of a message's date.
std::string MessageDate(const LocalTime& time);

// One packed message of `post` with `subject` and `text` (as MessageText
// makes it); To, From and Subject cut to their fields. An echo post's is
// from this node to itself with no attribute; a netmail's goes to its
// node, Private and Local.
std::string PackedMessage(const Post& post, std::string_view subject, std::string_view text);

// One post of a packet: its report and the parts it is split into.
struct PostParts {
  const Post& post;
  std::string_view report;
  const std::vector<Part>& parts;
};

// The whole packet: one message per part of each post, the posts in order,
// each message with the serial of its place in `serials` (one per part of
// every post, unique across runs: the caller keeps them) and the subject
// PartSubject gives it within its own post. The header is the first post's
// (at least one): the posts of a packet share the address, the time and
// the password.
std::string BuildPacket(const std::vector<PostParts>& posts, const std::vector<std::uint32_t>& serials);

// The packet of a single post.
std::string BuildPacket(const Post& post, std::string_view report, const std::vector<Part>& parts,
                        const std::vector<std::uint32_t>& serials);

}  // namespace fileroll
