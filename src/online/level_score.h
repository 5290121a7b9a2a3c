#pragma once
// One player's result for a level, or an episode's or a world's total, or (in the highest-level
// list) a friend's highest level.
#include <cstdint>
#include <string>

namespace vx {

class FBFriend;

/// A result keyed by (World, Episode, Level): all three non-zero for a level, Level 0 for an
/// episode's total, Episode and Level 0 for a world's.
struct LevelScore {
  int32_t World = 0;
  int32_t Episode = 0;
  int32_t Level = 0;
  int32_t Score = 0;
  int32_t Stars = 0;
  int32_t Tries = 0;
  int32_t Hits = 0;
  /// The game server holds the play of this result (a level's only): the podium offers Watch.
  bool HasBestPlay = false;
  /// Whose result it is; shared with the friends map, not owned (null: nobody).
  const FBFriend* Friend = nullptr;

  /// The friend's id, or the empty text when there is no friend.
  std::string friendId() const;
  /// "LevelScore: W-E-L-Score-Stars-Tries-Hits-friendId".
  std::string ToString() const;
};

}  // namespace vx
