/*
 * Turns plain indexes into names, tags and description text by arithmetic alone, with no stored
 * state, so the same index gives the same result in any order of calls. Two tools do the work:
 * Scatter with Base36 where results must not repeat, and Mix where a varied choice from a table is
 * enough. Changing a table, a multiplier or a bit slice changes the generated data, and with it
 * what the benchmarks measure.
 */
#include "synthetic_names.h"

#include <array>
#include <string_view>

namespace fileroll::bench {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Fills from the right and pads with zeros: 71 at width 5 gives "0001Z". Digits that do not fit
// are dropped, so the width must cover the range: 36^5 is above 2^25 and 36^8 above 2^40, the two
// ranges used here.
std::string Base36(std::uint64_t value, int width) {
  std::string text(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value % 36];
    value /= 36;
  }
  return text;
}

// Multiplying by an odd number permutes the values modulo a power of two:
// the names look scattered yet never repeat.
std::uint64_t Scatter(std::uint64_t index, int bits) {
  // `bits` has to stay below 64, as a shift by the full width is undefined.
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  return (index * 0x9E3779B97F4A7C15ull) & mask;
}

constexpr std::array<std::string_view, 16> kNamePrefixes = {
    "NOD", "FDN", "UTL", "ARC", "DOC", "GAM", "SRC", "PIC",
    "TXT", "MOD", "DRV", "EDT", "NET", "BBS", "PNT", "WIN"};

// .ZIP and .RAR stand twice, which doubles their share; the empty entry gives names without an
// extension.
constexpr std::array<std::string_view, 12> kExtensions = {
    ".ZIP", ".RAR", ".ARJ", ".LHA", ".7Z", ".A21", ".TXT", ".EXE", ".ZIP", ".RAR", ".Z14", ""};

constexpr std::array<std::string_view, 12> kAreaGroups = {
    "FIDO", "R50", "XFIDO", "BBS", "PNT", "WIN", "LINUX", "DOS", "OS2", "AMIGA", "HAM", "NEWS"};

constexpr std::array<std::string_view, 12> kAreaTopics = {
    "UTIL", "ARC", "DOCS", "GAMES", "NODELIST", "SOFT", "MISC", "SRC", "PICS", "TEXTS", "MUSIC",
    "SYSOP"};

// ASCII words and CP866 ones (among them bytes 0x8D and 0xE0, which the
// report maps to plain letters).
constexpr std::array<std::string_view, 40> kWords = {
    "The", "weekly", "nodelist", "difference", "file", "for", "zone", "2", "utility",
    "archiver", "version", "with", "sources", "and", "docs", "DOS", "OS/2", "Win32", "fixed",
    "bugs", "new", "release", "(freeware)", "-", "packed", "by", "author",
    "\x8D\xAE\xA2\xEB\xA9",                          // new
    "\xE4\xA0\xA9\xAB",                              // file
    "\xA0\xE0\xE5\xA8\xA2",                          // archive
    "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xA0",          // program
    "\xA4\xAB\xEF",                                  // for
    "\xE1\xA5\xE2\xA8",                              // network
    "\xAE\xA1\xAD\xAE\xA2\xAB\xA5\xAD\xA8\xA5",      // update
    "\xE1\xAF\xA8\xE1\xAE\xAA",                      // list
    "\xE3\xA7\xAB\xAE\xA2",                          // of nodes
    "\xE3\xE2\xA8\xAB\xA8\xE2\xA0",                  // utility
    "\xA2\xA5\xE0\xE1\xA8\xEF",                      // version
    "\xA4\xAE\xAA\xE3\xAC\xA5\xAD\xE2\xA0\xE6\xA8\xEF",  // documentation
    "\x8D\xAE\xA4\xAB\xA8\xE1\xE2"};                 // nodelist

}  // namespace

// Each step can be undone, so different inputs give different outputs; repeats come only from the
// remainders callers take.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The added 1 keeps index 0 from becoming "00000000", since Scatter maps 0 to 0.
std::string TicBaseName(std::uint64_t index) { return Base36(Scatter(index + 1, 40), 8); }

std::string AnnouncedName(std::uint64_t index) {
  const std::uint64_t h = Mix(index);
  // Only the five middle characters make the name distinct; prefix and extension may repeat
  // freely. Three plus five characters fill the eight before the dot.
  std::string name = std::string(kNamePrefixes[h % kNamePrefixes.size()]) +
                     Base36(Scatter(index, 25), 5) +
                     std::string(kExtensions[(h >> 8) % kExtensions.size()]);
  if ((h >> 16) % 5 == 0) {
    // Starts at 1, so the first letter stays a capital: NOD0001Z.ZIP becomes Nod0001z.zip.
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
  }
  return name;
}

std::string AreaTag(std::uint64_t area) {
  std::string tag = std::string(kAreaGroups[area % kAreaGroups.size()]) + "." +
                    std::string(kAreaTopics[(area / kAreaGroups.size()) % kAreaTopics.size()]);
  // Group and topic give 144 pairs before a number is needed: area 13 is R50.ARC, and area 157 is
  // R50.ARC.1.
  const std::uint64_t round = area / (kAreaGroups.size() * kAreaTopics.size());
  if (round > 0) {
    tag += '.';
    tag += std::to_string(round);
  }
  return tag;
}

std::string DescriptionText(std::uint64_t seed, std::size_t maxLength) {
  // `maxLength` must be at least 8, or the divisor is zero or wraps around. With 50 the target
  // lies between 8 and 50.
  const std::size_t target = 8 + Mix(seed) % (maxLength - 7);
  std::string text;
  for (std::uint64_t k = 1; text.size() < target; ++k) {
    const std::string_view word = kWords[Mix(seed * 131 + k) % kWords.size()];
    // A word that would pass the limit ends the text, even short of the target; words are never
    // cut.
    if (text.size() + 1 + word.size() > maxLength) break;
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

}  // namespace fileroll::bench
