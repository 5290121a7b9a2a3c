/*
 * Turns a mode into its name; values outside the enumerators give "Unknown".
 */
#include "catalogue/level_mode_enum.h"

namespace vx {

std::string_view ToString(LevelModeEnum mode) {
  switch (mode) {
    case LevelModeEnum::Arcade: return "Arcade";
    case LevelModeEnum::MaxHits: return "MaxHits";
  }
  return "Unknown";
}

}  // namespace vx
