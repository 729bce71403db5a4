#include "post/message_text.h"

#include <cstdio>

#include "post/product.h"

namespace fileroll {

namespace {

constexpr std::string_view kOriginLead = " * Origin: ";

// "hhmm" for an offset east of UTC, "-hhmm" west of it.
std::string UtcOffset(int minutes) {
  const int magnitude = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d%02d", minutes < 0 ? "-" : "", magnitude / 60,
                magnitude % 60);
  return text;
}

std::string Serial(std::uint32_t serial) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(serial));
  return text;
}

// A piece of report that ends without a line end gets one, so that the
// tear line stays a line of its own.
bool LacksLineEnd(std::string_view lines) {
  return !lines.empty() && lines.back() != '\r' && !lines.ends_with("\r\n");
}

void AppendLines(std::string& text, std::string_view lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') ++i;
  }
  if (LacksLineEnd(lines)) text += '\r';
}

// A NUL would end the text. Readers take 0x8D for a soft line break: in
// CP866 it is the letter EN and becomes the Latin H of its shape, as the
// report writer maps it in descriptions and templates, but a 0x8D within a
// UTF-8 character (a CP866 report holds the names on disk and the TIC texts
// as they are) stays, so that no character is broken. In the other sets it
// is part of a character (a UTF-8 continuation byte, KOI8-R's block,
// CP1251's Ќ) that the CHRS kludge tells readers to take as such.
void MapUnsafeBytes(std::string& text, Charset charset) {
  const bool softBreaks = charset == Charset::kCp866;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = softBreaks ? Utf8LengthAt(text, at) : 1;
    if (length > 1) {
      at += length;
      continue;
    }
    char& c = text[at++];
    if (softBreaks && static_cast<unsigned char>(c) == 0x8D) c = 'H';
    if (c == '\0') c = ' ';
  }
}

// "zone:net/node": the form of an INTL kludge, which names no point.
std::string ZoneNetNode(const FtnAddress& a) { return std::to_string(a.zone) + ':' + FormatNetNode(a); }

// A netmail's addresses (FTS-4001): INTL always, as most tossers write it,
// so that no reader has to guess the zones; the points apart.
std::string NetmailKludges(const FtnAddress& to, const FtnAddress& from) {
  std::string text = "\x01INTL " + ZoneNetNode(to) + ' ' + ZoneNetNode(from) + '\r';
  if (from.point != 0) text += "\x01" "FMPT " + std::to_string(from.point) + '\r';
  if (to.point != 0) text += "\x01TOPT " + std::to_string(to.point) + '\r';
  return text;
}

}  // namespace

std::string MessageText(const Post& post, std::uint32_t serial, std::string_view lines) {
  const std::string address = FormatFtnAddress(post.address);
  const std::string netNode = FormatNetNode(post.address);
  std::string text = post.netmailTo ? NetmailKludges(*post.netmailTo, post.address) : "AREA:" + post.echo + '\r';
  text += "\x01MSGID: " + address + ' ' + Serial(serial) + '\r';
  text += "\x01PID: " + std::string(kProgramName) + ' ' + std::string(kProgramVersion) + '\r';
  text += "\x01TZUTC: " + UtcOffset(post.utcOffsetMinutes) + '\r';
  text += "\x01" "CHRS: " + std::string(ChrsKludge(post.charset)) + '\r';
  AppendLines(text, lines);
  text += "---\r";
  // The origin line, SEEN-BY and PATH are echomail's.
  if (!post.netmailTo) {
    text += std::string(kOriginLead) + post.origin + " (" + address + ")\r";
    text += "SEEN-BY: " + netNode + '\r';
    text += "\x01PATH: " + netNode + '\r';
  }
  MapUnsafeBytes(text, post.charset);
  return text;
}

std::string FitOrigin(std::string_view text, const FtnAddress& address, Charset of) {
  const std::size_t frame = kOriginLead.size() + FormatFtnAddress(address).size() + 3;  // " (" and ")"
  std::string fitted(CutBytes(text, kMaxOriginLine - frame, of));
  if (fitted.size() < text.size()) {
    while (!fitted.empty() && fitted.back() == ' ') fitted.pop_back();
  }
  return fitted;
}

std::size_t ReportRoom(const Post& post, std::size_t msgSize) {
  const std::size_t frame = MessageText(post, 0, {}).size();
  return msgSize > frame ? msgSize - frame : 0;
}

std::size_t TextLength(std::string_view lines) {
  std::size_t length = lines.size() + (LacksLineEnd(lines) ? 1 : 0);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == '\r' && lines[i + 1] == '\n') --length;
  }
  return length;
}

}  // namespace fileroll
