#pragma once
#include <cstdint>
#include <vector>

#include "online/level_score.h"

namespace vx {

class PodiumManager;

/// What the podium cache shows through the menus: the podium panel and the friends' pictures on
/// the level-selection buttons. The menus register an implementation with Set while they exist;
/// without one the display calls do nothing (the cache is filled all the same).
class PodiumView {
 public:
  virtual ~PodiumView() = default;

  static PodiumView* Get() { return current_; }
  static void Set(PodiumView* view) { current_ = view; }

  /// Opens the podium panel for a level (world, episode, level), an episode (level 0) or a world
  /// (episode 0 and level 0), named in its title.
  virtual void ShowPodiumPanel(int32_t world, int32_t episode, int32_t level) = 0;
  /// Hides the loading text and lists `records` (each with a friend), one line each, in order:
  /// best first, each with its rank, the player's own line set apart.
  virtual void FillPodiumPanel(const std::vector<LevelScore>& records) = 0;
  /// Empties the podium panel's list.
  virtual void ClearPodiumPanel() = 0;
  /// Refreshes the friends' pictures on the buttons shown, asking `podiums` for each button's
  /// highest levels (LevelHighestLevels, EpisodeHighestLevels, WorldHighestLevels).
  virtual void ShowHighestLevels(const PodiumManager& podiums) = 0;

 private:
  static inline PodiumView* current_ = nullptr;
};

}  // namespace vx
