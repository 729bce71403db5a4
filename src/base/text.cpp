#include "base/text.h"

#include <algorithm>

namespace fileroll {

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
  out.assign(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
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
  // Without branches, and with the bytes and their count held apart from
  // the string (a char written could otherwise be its length), the compiler
  // handles many bytes at a time.
  unsigned char* bytes = reinterpret_cast<unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = from; i < size; ++i) {
    const unsigned char b = bytes[i];
    bytes[i] = b == 0x8D ? static_cast<unsigned char>('H') : b == 0xE0 ? static_cast<unsigned char>('p') : b;
  }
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
