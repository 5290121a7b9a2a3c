#pragma once

namespace vx {

class WorldsList;
class EpisodeItem;
class LevelItem;

/// The level selection menus (world, episode and level lists, the unlock dialog), reached
/// through MenuManager. The level-menus component registers itself with MenuManager::SetLevelMenus;
/// without one the calls do nothing.
class LevelMenus {
 public:
  virtual ~LevelMenus() = default;
  /// Builds the world, episode and level menus from the catalogue.
  virtual void SetupLevelsMenu(WorldsList& worlds) = 0;
  /// Rebuilds the level list shown for the episode.
  virtual void SelectEpisode(EpisodeItem* episode) = 0;
  /// The episode whose levels are shown (null before the menus were built).
  virtual EpisodeItem* CurrentEpisode() const = 0;
  /// Opens the menus at the level (a missing level is ignored).
  virtual void SetActiveLevelMenu(LevelItem* level) = 0;
  /// Rebuilds the current episode's level list.
  virtual void RefreshLevels() = 0;
  /// The unlock dialog for the level.
  virtual void ShowUnlock(LevelItem* level) = 0;
};

}  // namespace vx
