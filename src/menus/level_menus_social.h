#pragma once
#include <cstdint>

namespace vx {

class WorldItemWrapper;
class EpisodeItemWrapper;

/// What the level menus ask of the social side (podiums, friends' pictures). The user manager
/// registers itself with Set while it exists; without one every call is skipped.
class LevelMenusSocial {
 public:
  virtual ~LevelMenusSocial() = default;

  static LevelMenusSocial* Get() { return current_; }
  static void Set(LevelMenusSocial* social) { current_ = social; }

  /// The friends' podium of a world (episode and level 0), an episode (level 0) or a level.
  virtual void ShowPodium(int32_t world, int32_t episode, int32_t level) = 0;
  /// A world's episode list was built; its entries may now receive friends' pictures.
  virtual void OnWorldHasSelected(WorldItemWrapper* world) = 0;
  /// An episode's level list was built; its entries may now receive friends' pictures.
  virtual void OnEpisodeHasSelected(EpisodeItemWrapper* episode) = 0;

 private:
  static inline LevelMenusSocial* current_ = nullptr;
};

}  // namespace vx
