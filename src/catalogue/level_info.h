#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/level_mode_enum.h"

namespace vx {

class LevelItem;

/// One level's definition: mode, time limit and scene. A plain object owned by whoever asked.
class LevelInfo {
 public:
  /// The catalogue entry this definition belongs to (not owned; none until Load).
  const vx::LevelItem* LevelItem = nullptr;
  LevelModeEnum LevelMode = LevelModeEnum::Arcade;
  /// Time limit in seconds; 0 or below: no time limit.
  int32_t Time = 0;
  /// Scene the level is played in; empty when the definition names none.
  std::string SceneName = "LevelTable";

  /// The level's world number (0 without a level).
  int32_t World() const;
  /// The number of the level's episode (0 without a level).
  int32_t Episode() const;
  /// The level's number within its episode (0 without a level).
  int32_t Level() const;
  /// True when the level has a time limit.
  bool HasTimeLimit() const { return Time > 0; }

  /// Stores the level, then reads its definition (DataController::LoadLevelInfo).
  bool Load(const vx::LevelItem& levelItem);
  /// "Arcade" or "MaxHits" (case-sensitive, white space around ignored) or the value's decimal
  /// number; nullopt for anything that names no value.
  static std::optional<LevelModeEnum> ParseLevelMode(std::string_view text);
};

}  // namespace vx
