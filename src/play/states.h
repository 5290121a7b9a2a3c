#pragma once
#include <cstdint>
#include <string_view>

namespace vx {

/// State of the level in progress.
enum class States : int32_t {
  Idle = 0,        ///< nothing is played (between setup steps, after a wrong ball, a loss, an abandon)
  Playing = 1,     ///< the player may shoot; the level timer runs
  Paused = 2,      ///< a panel is open or the player paused
  Finished = 3,    ///< the level is won; the result is being computed or shown
  LevelSetup = 4,  ///< the table and the HUD are being prepared
};

/// "Idle", "Playing", "Paused", "Finished", "LevelSetup".
std::string_view ToString(States state);

}  // namespace vx
