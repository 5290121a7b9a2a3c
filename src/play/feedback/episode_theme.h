#pragma once
// Each episode's own look on its table (menus/episode_palette.h): the felt and wood colours, the
// floor around it, the backdrop colour behind it and the tint of the light. Applied to every
// table when it has started (its renderers get their own copies of the felt and wood materials;
// the shared materials stay as they are). Episodes past the fourth take the palettes again.
#include <string_view>

#include "menus/episode_palette.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;

class EpisodeTheme : public Component {
 public:
  static constexpr std::string_view kTypeName = "EpisodeTheme";
  using Palette = EpisodePalette;
  /// The palette of an episode number (1-based; others wrap round the four).
  static const Palette& ForEpisode(int episode) { return EpisodePalette::ForEpisode(episode); }

  void Awake() override;
  void LateUpdate() override;
  /// The episode whose palette the current table shows (0 before any).
  int ShownEpisode() const { return shown_episode_; }
  /// Shows another episode's look on the current table (pictures in one look, tools/element_icons.py);
  /// false while no table has started.
  bool ShowEpisodeLook(int episode);

 private:
  void Apply(GameObject& table, const Palette& palette);
  Ref<GameObject> themed_table_;
  int shown_episode_ = 0;
};

}  // namespace vx
