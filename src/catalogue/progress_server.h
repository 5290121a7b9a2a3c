#pragma once

#include "catalogue/simple_level_item.h"

namespace vx {

class LevelItem;

/// What the catalogue needs of the game-server client (UserManager and its podium cache).
/// Calls start requests and return at once; answers arrive later through the client.
class ProgressServer {
 public:
  virtual ~ProgressServer() = default;

  /// Uploads the level's current result (sent only while a player is signed in). The level may
  /// be a detached node living only for the call: copy what the request needs.
  virtual void SaveLevelScore(const LevelItem& level) = 0;
  /// After `delay` seconds, uploads the level as the player's highest level.
  virtual void SaveHighestLevel(const LevelItem& level, float delay) = 0;
  /// Fetches the player's stored result for the level; the answer is written to the local score
  /// file through DataManager::SaveLevelScore(SimpleLevelItem, ..., false).
  virtual void GetMyScore(int world, int episode, int level) = 0;
  /// The signed-in player's highest level on the server; all 0 when the server has none.
  virtual SimpleLevelItem GetMyLatestLevel() const = 0;
};

}  // namespace vx
