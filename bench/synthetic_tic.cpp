/*
 * Composes a TIC line by line from the caller's facts and a hash of the index, whose shifted
 * slices decide which optional lines appear, how many repeat and what they hold. Equal facts
 * therefore give identical bytes. Line supplies every line end, and the facts go in unchanged.
 */
#include "synthetic_tic.h"

#include <cstdio>

#include "synthetic_names.h"

namespace fileroll::bench {

namespace {

// Eight digits and the terminating zero fill the buffer exactly; the mask keeps larger values from
// needing more.
std::string Hex8(std::uint64_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value & 0xFFFFFFFFu));
  return text;
}

// Nets run from 5000 to 5089 and nodes from 1 to 400: seed 1000 gives 2:5010/4.
std::string Address(std::uint64_t seed) {
  return "2:" + std::to_string(5000 + seed % 90) + "/" + std::to_string(1 + (seed >> 8) % 400);
}

void Line(std::string& text, const std::string& key, const std::string& value) {
  text += key;
  text += ' ';
  text += value;
  text += "\r\n";
}

}  // namespace

std::string TicText(const TicFacts& tic) {
  const std::uint64_t h = Mix(tic.index ^ 0x7469635F6B657973ull);
  std::string text;
  text.reserve(1536);
  // Some tossers write the keywords in capitals.
  const bool upper = h % 7 == 0;
  Line(text, upper ? "AREA" : "Area", tic.area);
  if (h % 3 == 0) Line(text, "Areadesc", DescriptionText(h + 1, 50));
  Line(text, "Origin", Address(h >> 3));
  Line(text, "From", Address(h >> 11));
  Line(text, "To", "Sysop, " + Address(h >> 19));
  Line(text, upper ? "FILE" : "File", tic.fileName);
  if (h % 4 == 0) Line(text, "Replaces", tic.fileName);
  Line(text, "Desc", DescriptionText(h + 2, 60));
  const std::uint64_t longLines = 1 + (h >> 27) % 8;
  for (std::uint64_t k = 0; k < longLines; ++k) {
    // The limit, 120 or 70, depends on h alone, so all LDesc lines of one TIC share it.
    Line(text, "LDesc", DescriptionText(h * 31 + k, (h >> 33) % 2 ? 120 : 70));
  }
  Line(text, upper ? "SIZE" : "Size", std::to_string(tic.size));
  Line(text, "Date", std::to_string(1700000000 + (h >> 20) % 5000000));
  // Drawn from the hash, not computed from the announced file.
  Line(text, "Crc", Hex8(h >> 5));
  Line(text, "Created by TicGen 1.0", "(bench)");
  const std::uint64_t hops = 1 + (h >> 40) % 4;
  for (std::uint64_t k = 0; k < hops; ++k) {
    Line(text, "Path", Address(h + k * 977) + " " + std::to_string(1700000000 + k * 60) +
                           " Tue Nov 14 22:13:20 2023 UTC");
  }
  // Between 3 and 20 lines.
  const std::uint64_t seenby = 3 + (h >> 44) % 18;
  for (std::uint64_t k = 0; k < seenby; ++k) Line(text, "Seenby", Address(Mix(h + k)));
  Line(text, "Pw", "SECRET");
  return text;
}

}  // namespace fileroll::bench
