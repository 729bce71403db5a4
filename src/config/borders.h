// The 17 box-drawing bytes of the framed layouts; borders.tpl may replace them.
#pragma once

#include <array>
#include <string>

namespace fileroll {

using BorderSet = std::array<char, 17>;

// ╔ ═ ╧ ╗ ╚ ╤ ╝ ║ │ ∙ ■ ╟ ┼ ╢ ─ ┴ ┬ in CP866.
BorderSet DefaultBorders();

// Replaces the first n entries by the first n <= 17 bytes of the file at
// `path`; a missing or short file leaves the rest at their defaults.
void LoadBorders(BorderSet& borders, const std::string& path);

}  // namespace fileroll
