/*
 * Converts colours to and from their names and holds the colour matching rule.
 */
#include "play/color_enum.h"

namespace vx {

std::string_view ToString(ColorEnum color) {
  switch (color) {
    case ColorEnum::NoColor: return "NoColor";
    case ColorEnum::Blue: return "Blue";
    case ColorEnum::Yellow: return "Yellow";
    case ColorEnum::Green: return "Green";
    case ColorEnum::Red: return "Red";
  }
  return "";
}

// Compares against ToString, so the names are written in one place only.
std::optional<ColorEnum> ParseColor(std::string_view name) {
  for (ColorEnum color : kAllColors)
    if (ToString(color) == name) return color;
  return std::nullopt;
}

bool IsValidColor(ColorEnum color) {
  // Works because the values run from 0 to Red without gaps; a colour added after Red must move
  // this bound.
  const auto raw = static_cast<int32_t>(color);
  return raw >= 0 && raw <= static_cast<int32_t>(ColorEnum::Red);
}

bool PassesColorRule(ColorEnum element, ColorEnum ball) {
  return element == ColorEnum::NoColor || ball == ColorEnum::NoColor || element == ball;
}

}  // namespace vx
