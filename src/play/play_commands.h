#pragma once
#include <nlohmann/json.hpp>

namespace vx {

struct ConsoleContext;

/// The console's play commands:
///   level UNIQUE   loads the level through the game manager (GameManager::LoadLevel)
///   play           the level in progress: state, finished, tries, hits, time_left, stock,
///                  ball, holes (and level, score, stars of the current level)
///   aim X Z        the swipe (screen points from, to) that sends the waiting ball toward the
///                  table point (X, Z) with the current force
/// It also gives the "state" command its play_state.
class PlayCommands {
 public:
  static void Register(ConsoleContext& context);
  /// The "play" answer's fields; null when no play controller exists.
  static nlohmann::json Play();
};

}  // namespace vx
