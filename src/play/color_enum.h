#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

/// Colour of balls, holes and table elements; NoColor balls are the neutral white balls.
enum class ColorEnum : int32_t {
  NoColor = 0,
  Blue = 1,
  Yellow = 2,
  Green = 3,
  Red = 4,
};

/// The five colours in value order.
inline constexpr ColorEnum kAllColors[] = {ColorEnum::NoColor, ColorEnum::Blue, ColorEnum::Yellow,
                                           ColorEnum::Green, ColorEnum::Red};

/// "NoColor", "Blue", "Yellow", "Green", "Red"; "" for a value outside the five.
std::string_view ToString(ColorEnum color);
/// The colour named exactly (case-sensitive); nullopt for any other text.
std::optional<ColorEnum> ParseColor(std::string_view name);
/// True for the five values of the enumeration.
bool IsValidColor(ColorEnum color);
/// The table elements' colour rule: a NoColor element acts on every ball; an element of a colour
/// acts on balls of that colour and on neutral (NoColor) balls. Also compares an arrow with a switch.
bool PassesColorRule(ColorEnum element, ColorEnum ball);

}  // namespace vx
