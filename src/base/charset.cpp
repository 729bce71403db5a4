#include "base/charset.h"

#include <array>

#include "base/text.h"

namespace fileroll {
namespace {

using namespace std::literals;

// The upper half (0x80-0xFF) of each 8-bit set as Unicode code points, one
// row of 16 bytes per line. U+0000 marks a byte with no character.
constexpr std::u16string_view kCp866High =
    u"АБВГДЕЖЗИЙКЛМНОП"           // 0x80
    u"РСТУФХЦЧШЩЪЫЬЭЮЯ"           // 0x90
    u"абвгдежзийклмноп"           // 0xA0
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"           // 0xB0
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"           // 0xC0
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"           // 0xD0
    u"рстуфхцчшщъыьэюя"           // 0xE0
    u"ЁёЄєЇїЎў°∙·√№¤■\u00A0"sv;    // 0xF0

constexpr std::u16string_view kKoi8rHigh =
    u"─│┌┐└┘├┤┬┴┼▀▄█▌▐"           // 0x80
    u"░▒▓⌠■∙√≈≤≥\u00A0⌡°²·÷"      // 0x90
    u"═║╒ё╓╔╕╖╗╘╙╚╛╜╝╞"           // 0xA0
    u"╟╠╡Ё╢╣╤╥╦╧╨╩╪╫╬©"           // 0xB0
    u"юабцдефгхийклмно"           // 0xC0
    u"пярстужвьызшэщчъ"           // 0xD0
    u"ЮАБЦДЕФГХИЙКЛМНО"           // 0xE0
    u"ПЯРСТУЖВЬЫЗШЭЩЧЪ"sv;        // 0xF0

constexpr std::u16string_view kCp1251High =
    u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"           // 0x80
    u"ђ‘’“”•–—\0™љ›њќћџ"          // 0x90
    u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"  // 0xA0
    u"°±Ііґµ¶·ё№є»јЅѕї"           // 0xB0
    u"АБВГДЕЖЗИЙКЛМНОП"           // 0xC0
    u"РСТУФХЦЧШЩЪЫЬЭЮЯ"           // 0xD0
    u"абвгдежзийклмноп"           // 0xE0
    u"рстуфхцчшщъыьэюя"sv;        // 0xF0

static_assert(kCp866High.size() == 128 && kKoi8rHigh.size() == 128 &&
              kCp1251High.size() == 128);

// The box-drawing glyphs that are one straight line (light, heavy, dashed;
// the double vertical too; the double horizontal is '=' of its own). Every
// other glyph of the block up to U+2570 joins lines: a corner, junction or
// cross. Diagonals and half lines (U+2571-U+257F) get no stand-in.
constexpr std::u16string_view kHorizontalLines = u"─━┄┅┈┉╌╍";
constexpr std::u16string_view kVerticalLines = u"│┃┆┇┊┋╎╏║";

constexpr std::size_t kNowhere = std::u16string_view::npos;

// Where a code point is in a list of glyphs, or kNowhere.
constexpr std::size_t Find(char32_t cp, std::u16string_view glyphs) {
  return cp <= 0xFFFF ? glyphs.find(static_cast<char16_t>(cp)) : kNowhere;
}

// The ASCII stand-in for a character an 8-bit set lacks, by its shape.
constexpr char StandIn(char32_t cp) {
  if (cp == U'═') return '=';
  if (Find(cp, kHorizontalLines) != kNowhere) return '-';
  if (Find(cp, kVerticalLines) != kNowhere) return '|';
  if (cp >= U'─' && cp <= U'╰') return '+';
  if ((cp >= U'▀' && cp <= U'▟') || cp == U'■') return '#';
  if (cp == U'∙') return '.';
  return '?';
}

// A code point's byte in the 8-bit set whose upper half is `high`.
constexpr char Encode(char32_t cp, std::u16string_view high) {
  if (cp < 0x80) return static_cast<char>(cp);
  const std::size_t at = Find(cp, high);
  return at != kNowhere ? static_cast<char>(0x80 + at) : StandIn(cp);
}

constexpr char16_t Cp866CodePoint(unsigned char byte) {
  return byte < 0x80 ? char16_t{byte} : kCp866High[byte - 0x80];
}

using ByteTable = std::array<char, 256>;

// Each CP866 byte's byte in another 8-bit set, worked out when compiling.
constexpr ByteTable FromCp866(std::u16string_view high) {
  ByteTable table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    table[b] = Encode(Cp866CodePoint(static_cast<unsigned char>(b)), high);
  }
  return table;
}

constexpr ByteTable kCp866ToKoi8r = FromCp866(kKoi8rHigh);
constexpr ByteTable kCp866ToCp1251 = FromCp866(kCp1251High);

std::u16string_view HighHalf(Charset charset) {
  switch (charset) {
    case Charset::kKoi8r: return kKoi8rHigh;
    case Charset::kCp1251: return kCp1251High;
    default: return kCp866High;
  }
}

void AppendUtf8(std::string& out, char16_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

struct Decoded {
  char32_t cp = 0;
  std::size_t length = 0;  // 0: no valid sequence starts here
};

// The sequence starting at `at`, in its shortest form only.
Decoded DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return {};
  }
  // The smallest code point that needs `length` bytes.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (text.size() - at < length) return {};
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[at + i])) return {};
    cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (cp < kLeast[length] || surrogate || cp > 0x10FFFF) return {};
  return {cp, length};
}

struct CharsetInfo {
  Charset charset;
  std::string_view name;
  std::string_view chrs;
};

// In the order of the enum.
constexpr CharsetInfo kCharsets[] = {
    {Charset::kCp866, "CP866", "CP866 2"},
    {Charset::kUtf8, "UTF-8", "UTF-8 4"},
    {Charset::kKoi8r, "KOI8-R", "KOI8-R 2"},
    {Charset::kCp1251, "CP1251", "CP1251 2"},
};

const CharsetInfo& InfoOf(Charset charset) { return kCharsets[static_cast<std::size_t>(charset)]; }

}  // namespace

std::optional<Charset> ParseCharset(std::string_view value) {
  const std::string upper = UpperCase(value);
  for (const CharsetInfo& info : kCharsets) {
    if (upper == info.name) return info.charset;
  }
  return std::nullopt;
}

std::string_view CharsetName(Charset charset) { return InfoOf(charset).name; }

std::string_view ChrsKludge(Charset charset) { return InfoOf(charset).chrs; }

void AppendConverted(std::string& out, std::string_view cp866, Charset to) {
  if (to == Charset::kCp866) {
    out.append(cp866);
    return;
  }
  if (to == Charset::kUtf8) {
    for (const char c : cp866) AppendUtf8(out, Cp866CodePoint(static_cast<unsigned char>(c)));
    return;
  }
  const ByteTable& table = to == Charset::kKoi8r ? kCp866ToKoi8r : kCp866ToCp1251;
  for (const char c : cp866) out.push_back(table[static_cast<unsigned char>(c)]);
}

bool IsUtf8WithMultibyte(std::string_view text) {
  bool multibyte = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = DecodeAt(text, at).length;
    if (length == 0) return false;
    multibyte = multibyte || length > 1;
    at += length;
  }
  return multibyte;
}

std::size_t Utf8LengthAt(std::string_view text, std::size_t at) { return DecodeAt(text, at).length; }

void AppendFromUtf8(std::string& out, std::string_view utf8, Charset to) {
  if (to == Charset::kUtf8) {
    out.append(utf8);
    return;
  }
  const std::u16string_view high = HighHalf(to);
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = DecodeAt(utf8, at);
    out.push_back(d.length == 0 ? '?' : Encode(d.cp, high));
    at += d.length == 0 ? 1 : d.length;
  }
}

Charset TicTextCharset(std::string_view text, Charset report) {
  if (report == Charset::kCp866) return Charset::kCp866;
  return IsUtf8WithMultibyte(text) ? Charset::kUtf8 : Charset::kCp866;
}

std::string TypedText(std::string_view text, Charset to) {
  if (!IsUtf8WithMultibyte(text)) return std::string(text);
  std::string out;
  AppendFromUtf8(out, text, to);
  return out;
}

std::string_view CutBytes(std::string_view text, std::size_t max, Charset of) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  if (of == Charset::kUtf8) {
    while (end > 0 && IsContinuation(text[end])) --end;
  }
  return text.substr(0, end);
}

std::size_t Utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

std::size_t Utf8BytesOfCharacters(std::string_view text, std::size_t n) {
  std::size_t started = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (IsContinuation(text[at])) continue;
    if (started == n) return at;
    ++started;
  }
  return text.size();
}

}  // namespace fileroll
