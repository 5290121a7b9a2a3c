#pragma once
// Each episode's own colours, so that progress shows: on its table (felt, wood, the floor round
// it, the backdrop behind it, the light's tint; applied by play's EpisodeTheme) and in the level
// menus (the episode's tile, its levels' tiles and the panel's backdrop while it is shown).
// Episodes past the fourth take the palettes again.
#include "platform/core/math.h"

namespace vx {

class EpisodeItemWrapper;
class LevelItemWrapper;
class UiImage;

struct EpisodePalette {
  Color felt, wood, floor, backdrop, light;
  Color tile;      ///< the episode's tile in the menus, a lighter felt that white writing reads on
  Color menuTint;  ///< the levels panel's backdrop while the episode is shown
  Color ink;       ///< the level numbers on the light level tiles

  /// The palette of an episode number (1-based; others wrap round the four).
  static const EpisodePalette& ForEpisode(int episode);

  /// The menus in the episode's colours: its tile (the darker shade of an unselected one follows
  /// it), a level tile's face and number, the panel backdrop. Null parts are skipped.
  void PaintEpisodeEntry(EpisodeItemWrapper& entry) const;
  void PaintLevelEntry(LevelItemWrapper& entry) const;
  void PaintBackdrop(UiImage* backdrop) const;
  /// A level tile's face: white with a touch of the episode's tile colour.
  Color LevelFace() const;
};

}  // namespace vx
