#pragma once
// The seed of the table being played: what the moving elements draw their start points from.
// A fixed seed (console "seed", command line --seed) makes every table start the same way each
// time; without one, each new table draws a seed from the clock, which a replay keeps so that the
// movers start again where they started.
#include <cstdint>
#include <optional>

namespace vx {

class TableSeed {
 public:
  /// Fixes the seed of every table made from now on (nullopt: the clock again).
  static void SetFixed(std::optional<std::uint32_t> seed);
  static std::optional<std::uint32_t> Fixed();
  /// Called as a table is created: its seed is the fixed one, or a new one drawn from the clock.
  static std::uint32_t NewTable();
  /// The seed of the current table (as NewTable left it).
  static std::uint32_t Current();
};

}  // namespace vx
