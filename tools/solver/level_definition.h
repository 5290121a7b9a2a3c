#pragma once
// A level's definition as the game reads it (DataController): its mode and time limit, from the
// episode's file under the assets folder. The tools read it without the game's resources.
#include <filesystem>
#include <string>

namespace vx::solver {

struct LevelDefinition {
  std::string mode = "Arcade";  ///< "Arcade" or "MaxHits"
  int time = 0;                 ///< seconds; 0 or below: no time limit

  bool IsMaxHits() const { return mode == "MaxHits"; }
  bool IsTimed() const { return time > 0; }
  /// Level n (1 to 80) of world 1 from `assets`/Files/Levels_W1_E{e}.xml; an episode without its
  /// file gives world 1 episode 1 level 1, as the game does; a missing element the defaults.
  static LevelDefinition Read(const std::filesystem::path& assets, int level);
};

}  // namespace vx::solver
