// A type 2+ packet: the 58-byte header, one packed message per part of the
// report, and the two NUL bytes that end it. All words are little-endian.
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
// makes it); To, From and Subject cut to their fields.
std::string PackedMessage(const Post& post, std::string_view subject, std::string_view text);

// The whole packet: one message per part of `report`, each with the serial
// of the same index in `serials` (one per part, unique across runs: the
// caller keeps them) and the subject PartSubject gives it.
std::string BuildPacket(const Post& post, std::string_view report, const std::vector<Part>& parts,
                        const std::vector<std::uint32_t>& serials);

}  // namespace fileroll
