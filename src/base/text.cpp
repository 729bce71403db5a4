#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FILEROLL_TEXT_SSE2 1
#endif

namespace fileroll {

namespace {

constexpr unsigned char kSoftEn = 0x8D;
constexpr unsigned char kSoftEr = 0xE0;

unsigned char SoftMapped(unsigned char b) {
  return b == kSoftEn ? static_cast<unsigned char>('H') : b == kSoftEr ? static_cast<unsigned char>('p') : b;
}

#if defined(FILEROLL_TEXT_SSE2)
// Sixteen bytes at `bytes` mapped in place.
void SoftMapped16(char* bytes) {
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i en = _mm_cmpeq_epi8(text, _mm_set1_epi8(static_cast<char>(kSoftEn)));
  const __m128i er = _mm_cmpeq_epi8(text, _mm_set1_epi8(static_cast<char>(kSoftEr)));
  const __m128i kept = _mm_andnot_si128(_mm_or_si128(en, er), text);
  const __m128i mapped =
      _mm_or_si128(_mm_and_si128(en, _mm_set1_epi8('H')), _mm_and_si128(er, _mm_set1_epi8('p')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_or_si128(kept, mapped));
}
#endif

// Eight bytes from `from` upper-cased to `to`: a byte's high bit is set
// past 'a' - 1 and past 'z' by the additions, which carry into no other
// byte as they add to seven bits.
void UpperCase8(const char* from, char* to) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  const std::uint64_t low = word & ~kHigh;
  const std::uint64_t small = (low + (0x80 - 'a') * kOnes) & ~(low + (0x80 - 'z' - 1) * kOnes) & ~word & kHigh;
  word -= small >> 2;
  std::memcpy(to, &word, sizeof word);
}

}  // namespace

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, max));
}

Word FirstWord(std::string_view text) {
  const std::string_view word = FirstWordView(text);
  return Word{std::string(word), static_cast<std::size_t>(word.data() - text.data()) + word.size()};
}

std::string_view FirstWordView(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t j = i;
  while (j < text.size() && text[j] != ' ') ++j;
  return text.substr(i, j - i);
}

std::string_view RestAt(std::string_view text, std::size_t at) {
  return at < text.size() ? text.substr(at) : std::string_view();
}

std::string UpperCase(std::string_view text) {
  std::string out;
  AssignUpperCase(out, text);
  return out;
}

void AssignUpperCase(std::string& out, std::string_view text) {
  const std::size_t n = text.size();
  out.resize(n);
  char* to = out.data();
  // Upper-casing a byte twice upper-cases it once: the last eight are done
  // whole, over the ones before them, rather than one by one.
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) UpperCase8(text.data() + i, to + i);
    UpperCase8(text.data() + n - 8, to + n - 8);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    to[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
  }
}

void TrimSpaces(std::string& text) {
  const std::string_view kept = TrimmedSpaces(text);
  const auto from = static_cast<std::size_t>(kept.data() - text.data());
  const std::size_t size = kept.size();
  text.erase(0, from);
  text.resize(size);
}

std::string_view StrippedSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

std::string_view ValueAfterFirstWord(std::string_view line) {
  const std::size_t word = std::min(line.find_first_not_of(' '), line.size());
  const std::size_t end = std::min(line.find(' ', word), line.size());
  return StrippedSpaces(line.substr(end));
}

std::string FitText(std::string_view text, std::size_t width, char fill) {
  std::string out(text.substr(0, width));
  out.resize(width, fill);
  return out;
}

std::string RightAlign(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Number ParseNumber(std::string_view text) {
  const Number invalid{};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return invalid;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
    if (i == text.size()) return invalid;
  }
  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return invalid;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0 || (value >> 28) != 0) return invalid;
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return Number{static_cast<std::int32_t>(value), true};
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9' || value >= 0x10000000) return invalid;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return invalid;
  return Number{static_cast<std::int32_t>(value), true};
}

std::string GroupThousands(std::string_view decimal) {
  std::string reversed;
  std::size_t taken = 0;
  for (std::size_t i = decimal.size(); i > 0; --i) {
    reversed.push_back(decimal[i - 1]);
    ++taken;
    if (taken % 3 == 0 && i > 1) reversed.push_back(',');
  }
  return Cut(std::string(reversed.rbegin(), reversed.rend()));
}

// Digit by digit from the right: every entry of a report shows its size so.
std::string Grouped(std::int64_t value) {
  if (value < 0) return GroupThousands(std::to_string(value));
  char text[32];
  char* at = text + sizeof text;
  auto rest = static_cast<std::uint64_t>(value);
  for (int digits = 0; digits == 0 || rest > 0; ++digits) {
    if (digits > 0 && digits % 3 == 0) *--at = ',';
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return std::string(at, text + sizeof text);
}

std::string TwoDigits(unsigned value) {
  std::string out = std::to_string(value);
  if (out.size() == 1) out.insert(out.begin(), '0');
  return out;
}

std::string_view ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

void MapSoftChars(std::string& text, std::size_t from) {
  char* bytes = text.data() + from;
  const std::size_t n = text.size() - from;
#if defined(FILEROLL_TEXT_SSE2)
  // Mapping a byte twice maps it once: the last sixteen are done whole,
  // over the ones before them, rather than one by one.
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) SoftMapped16(bytes + i);
    SoftMapped16(bytes + n - 16);
    return;
  }
#endif
  // Without branches, and with the bytes and their count held apart from
  // the string (a char written could otherwise be its length), the compiler
  // handles many bytes at a time.
  auto* unsignedBytes = reinterpret_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < n; ++i) unsignedBytes[i] = SoftMapped(unsignedBytes[i]);
}

void BlankControlBytes(std::string& text) { BlankControlBytes(text.data(), text.size()); }

void BlankControlBytes(char* text, std::size_t size) {
  // Without branches and with the count held apart, as in MapSoftChars:
  // every description of a report passes here.
  unsigned char* bytes = reinterpret_cast<unsigned char*>(text);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char b = bytes[i];
    bytes[i] = b < 0x20 && b != '\t' ? static_cast<unsigned char>(' ') : b;
  }
}

}  // namespace fileroll
