// The 17 box-drawing bytes of the framed layouts; borders.tpl may replace them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/status.h"
#include "platform/env.h"

namespace fileroll {

// The role of each byte, in the order borders.tpl gives them; the glyphs
// are the defaults.
enum Border : std::size_t {
  kDoubleTopLeft,       // ╔
  kDoubleHorizontal,    // ═
  kDoubleJunctionUp,    // ╧
  kDoubleTopRight,      // ╗
  kDoubleBottomLeft,    // ╚
  kDoubleJunctionDown,  // ╤
  kDoubleBottomRight,   // ╝
  kDoubleVertical,      // ║
  kSingleVertical,      // │
  kBullet,              // ∙
  kSquare,              // ■
  kRuleLeft,            // ╟
  kCross,               // ┼
  kRuleRight,           // ╢
  kSingleHorizontal,    // ─
  kTeeUp,               // ┴
  kTeeDown,             // ┬
  kBorderCount
};

using BorderSet = std::array<char, kBorderCount>;

// ╔ ═ ╧ ╗ ╚ ╤ ╝ ║ │ ∙ ■ ╟ ┼ ╢ ─ ┴ ┬ in CP866.
BorderSet DefaultBorders();

// Replaces the first n entries by the first n <= 17 bytes of the file at
// `path`; a missing or short file leaves the rest at their defaults.
Status LoadBorders(Env& env, BorderSet& borders, const std::string& path);

}  // namespace fileroll
