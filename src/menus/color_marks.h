#pragma once
// The colour-blind marks on the balls and holes (stripes, star, triangle, cross): on by default,
// the player may take them off in the settings. Off, the coloured balls, holes and done marks
// keep their colours on the neutral pictures. The materials are shared, so one switch changes
// every ball and hole at once, those already on the table included.
#include <string_view>

namespace vx {

class Engine;

class ColorMarks {
 public:
  /// Preference key: "1" marks shown (also when absent or unreadable), "0" taken off.
  static constexpr std::string_view kPreference = "ColorMarks";
  static void Apply(Engine& engine, bool on);
  /// The stored choice.
  static bool Stored(Engine& engine);
  /// Stores the choice (flushed) and applies it.
  static void Store(Engine& engine, bool on);
};

}  // namespace vx
