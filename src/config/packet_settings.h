// The fileroll.cfg keys that post the report into an echo as a packet. With
// no PKTDIR line none of them has any effect.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/status.h"
#include "post/post.h"

namespace fileroll {

enum class PacketKey : std::size_t {
  kPktDir,
  kEcho,
  kAddress,
  kFrom,
  kTo,
  kSubject,
  kOrigin,
  kPktPassword,
  kMsgSize,
  kCount,
};

// The values as the file gives them: bytes, case kept.
struct PacketSettings {
  std::string pktDir;
  std::string echo;
  std::string address;
  std::string from = "FileRoll";
  std::string to = "All";
  std::string subject = "New files";
  std::string origin;  // when not given: the value of FROM
  std::string pktPassword;
  std::string msgSize = "14000";
  std::bitset<static_cast<std::size_t>(PacketKey::kCount)> given;

  bool WasGiven(PacketKey key) const { return given[static_cast<std::size_t>(key)]; }
  // Whether the report is to be posted as a packet at all.
  bool Enabled() const { return WasGiven(PacketKey::kPktDir); }

  bool operator==(const PacketSettings&) const = default;
};

// The key's name in fileroll.cfg, upper case, and its value as it stands.
std::string_view PacketKeyName(PacketKey key);
const std::string& PacketKeyValue(const PacketSettings& settings, PacketKey key);

// Applies one line of fileroll.cfg: its first word, upper-cased, is the key;
// the value runs from the first non-blank after it to the end of the line,
// trailing blanks trimmed. The first line of a key wins. Lines of other
// keys are ignored.
void ApplyPacketSettingLine(PacketSettings& settings, std::string_view rawLine);

// `text` as a post's field holds it: in `charset` (TypedText) and cut to
// `max` bytes, splitting no character.
std::string PostText(std::string_view text, std::size_t max, Charset charset);

// Checks the keys of the packet itself, whatever it posts (PKTDIR,
// ADDRESS, MSGSIZE, PKTPASSWORD): `post` gets the address, the password
// and `charset`, and `msgSize` the MSGSIZE number. Failures as below.
Status CheckPacketKeys(const PacketSettings& settings, Charset charset, Post* post, std::size_t* msgSize);

// Checks the settings of an enabled post and gives what the packet is made
// of: `post` gets the address, echo, names, subject, origin and password,
// the texts in `charset`, the report's set (TypedText), and cut to their
// fields, and `msgSize` the MSGSIZE number. A failure names the key:
// "fileroll.cfg: ECHO is required with PKTDIR". With `echoOptional` (when
// announce groups post on their own) a missing ECHO is no failure: `post`
// then has no echo, and the node-wide report is not posted.
Status CheckPacketSettings(const PacketSettings& settings, Charset charset, Post* post,
                           std::size_t* msgSize, bool echoOptional = false);

// Why `echo` cannot be an echo tag (ECHO "A B" is not one word, ECHO is
// longer than 79 bytes), or "" when it can.
std::string EchoTagProblem(std::string_view echo);

}  // namespace fileroll
