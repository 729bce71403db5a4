/*
 * Takes the packet keys of fileroll.cfg in two stages. ApplyPacketSettingLine stores values as
 * text, without judging them, and marks them as given; later CheckPacketSettings, or
 * CheckPacketKeys for the packet's own keys alone, parses them and fills a Post. The kKeys table
 * ties each PacketKey to its name and its member, and its row number is also the bit number in
 * `given`.
 */
#include "config/packet_settings.h"

#include "base/format.h"

#include <iterator>

#include "base/text.h"
#include "config/settings.h"
#include "post/message_text.h"

namespace fileroll {

namespace {

struct KeyField {
  std::string_view name;
  std::string PacketSettings::*value;
};

// In the order of PacketKey.
constexpr KeyField kKeys[] = {
    {"PKTDIR", &PacketSettings::pktDir},   {"ECHO", &PacketSettings::echo},
    {"ADDRESS", &PacketSettings::address}, {"FROM", &PacketSettings::from},
    {"TO", &PacketSettings::to},           {"SUBJECT", &PacketSettings::subject},
    {"ORIGIN", &PacketSettings::origin},   {"PKTPASSWORD", &PacketSettings::pktPassword},
    {"MSGSIZE", &PacketSettings::msgSize},
};
// This catches a missing or extra row, not two rows swapped, so a new key must go in the same
// place in both lists.
static_assert(std::size(kKeys) == static_cast<std::size_t>(PacketKey::kCount));

constexpr std::int32_t kMinMsgSize = 4096;
constexpr std::int32_t kMaxMsgSize = 65000;

std::string_view TextValue(std::string_view line, std::size_t wordEnd) {
  std::string_view value = RestAt(line, wordEnd);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return value;
}

Status Bad(std::string_view reason) { return Status::Failed(kSettingsFileName, reason); }

std::string Quoted(std::string_view key, std::string_view value) {
  return std::string(key) + " \"" + std::string(value) + '"';
}

}  // namespace

std::string_view PacketKeyName(PacketKey key) { return kKeys[static_cast<std::size_t>(key)].name; }

const std::string& PacketKeyValue(const PacketSettings& settings, PacketKey key) {
  return settings.*kKeys[static_cast<std::size_t>(key)].value;
}

void ApplyPacketSettingLine(PacketSettings& s, std::string_view rawLine) {
  const Word word = FirstWord(rawLine);
  const std::string key = UpperCase(word.text);
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    // A key counts as given even when its value is empty, so a bare ORIGIN line also shuts out
    // later ORIGIN lines.
    if (kKeys[i].name != key || s.given[i]) continue;
    s.*kKeys[i].value = std::string(TextValue(rawLine, word.end));
    s.given[i] = true;
  }
}

// An empty tag passes; whether an ECHO is required is for the caller to decide.
std::string EchoTagProblem(std::string_view echo) {
  if (echo.find(' ') != std::string::npos) return Quoted("ECHO", echo) + " is not one word";
  if (echo.size() > kMaxEchoTag) return "ECHO is longer than " + std::to_string(kMaxEchoTag) + " bytes";
  return {};
}

std::string PostText(std::string_view text, std::size_t max, Charset charset) {
  // The conversion comes first because it can change the length: a Cyrillic letter is one byte in
  // CP866 but two in UTF-8, and the limit is in bytes of the final text.
  return std::string(CutBytes(TypedText(text, charset), max, charset));
}

Status CheckPacketKeys(const PacketSettings& s, Charset charset, Post* post, std::size_t* msgSize) {
  if (s.pktDir.empty()) return Bad("PKTDIR has no folder");
  if (s.address.empty()) return Bad("ADDRESS is required with PKTDIR");
  const auto address = ParseFtnAddress(s.address);
  if (!address) return Bad(Quoted("ADDRESS", s.address) + " is not zone:net/node[.point]");
  const Number size = ParseNumber(s.msgSize);
  if (!size.valid || size.value < kMinMsgSize || size.value > kMaxMsgSize) {
    return Bad(Quoted("MSGSIZE", s.msgSize) + " is not a number from " +
               std::to_string(kMinMsgSize) + " to " + std::to_string(kMaxMsgSize));
  }
  // A cut password would only fail at the tosser, so it is refused here.
  if (s.pktPassword.size() > kMaxPassword) return Bad("PKTPASSWORD is longer than 8 bytes");
  // Nothing is stored until every check has passed, so a failure leaves `post` and `msgSize`
  // untouched.
  post->address = *address;
  post->password = s.pktPassword;
  post->charset = charset;
  *msgSize = static_cast<std::size_t>(size.value);
  return Status::Ok();
}

Status CheckPacketSettings(const PacketSettings& s, Charset charset, Post* post,
                           std::size_t* msgSize, bool echoOptional) {
  if (s.pktDir.empty()) return Bad("PKTDIR has no folder");
  if (s.echo.empty() && !echoOptional) return Bad("ECHO is required with PKTDIR");
  const std::string badEcho = EchoTagProblem(s.echo);
  if (!badEcho.empty()) return Bad(badEcho);
  // This must precede FitOrigin below, which is handed the address stored in `post` here.
  FILEROLL_TRY(CheckPacketKeys(s, charset, post, msgSize));
  post->echo = s.echo;
  post->from = PostText(s.from, kMaxNameField, charset);
  post->to = PostText(s.to, kMaxNameField, charset);
  post->subject = PostText(s.subject, kMaxSubjectField, charset);
  // The given bit decides, not the text: a bare ORIGIN line passes on an empty text instead of
  // FROM.
  post->origin = FitOrigin(TypedText(s.WasGiven(PacketKey::kOrigin) ? s.origin : s.from, charset), post->address, charset);
  return Status::Ok();
}

}  // namespace fileroll
