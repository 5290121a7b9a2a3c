#pragma once
// The level selection menus: the world, episode and level lists of "LevelsPanel", their arrows
// and scrolling, the active level, and the unlock dialog "UnlockLevelPanel". Registered with the
// menu manager as its LevelMenus. Sections: building, selection, lookups, scrolling, unlock dialog.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "menus/level_menus.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class EpisodeItemWrapper;
class GameObject;
class GridResize;
class LevelItemWrapper;
class RectTransform;
class ScrollRect;
class Text;
class WorldItemWrapper;
class UiImage;

/// Builds and runs the three lists. Place it on an object that is always active (the panels it
/// fills are hidden most of the time); entries are made from the template prefabs named in
/// `WorldButton`, `EpisodeButton` and `LevelButton`, and are named "World{n}", "Episode{n}" and
/// "Level{n}" after their number within their parent.
class LevelSelectionMenus : public Component, public LevelMenus {
 public:
  static constexpr std::string_view kTypeName = "LevelSelectionMenus";
  static constexpr std::string_view kLevelsPanel = "LevelsPanel";
  static constexpr std::string_view kUnlockPanel = "UnlockLevelPanel";
  /// The wait before the active level is brought into view, in seconds of real time.
  static constexpr double kActiveLevelDelay = 0.1;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The live level menus (the latest one created), or null.
  static LevelSelectionMenus* Current();

  // --- building (LevelMenus) ---------------------------------------------------------------------
  /// Empties the world map, removes the entries of an earlier build, builds the world list.
  void SetupLevelsMenu(WorldsList& worlds) override;
  void SelectEpisode(EpisodeItem* episode) override;
  EpisodeItem* CurrentEpisode() const override;
  void SetActiveLevelMenu(LevelItem* level) override;
  void RefreshLevels() override;
  void ShowUnlock(LevelItem* level) override;

  // --- selection ---------------------------------------------------------------------------------
  /// Destroys the episodes of the world shown, then builds the episode list of this one.
  void SelectWorld(WorldItemWrapper* worldWrapper);
  /// Destroys the levels of the episode shown, then builds the level list of this one.
  void SelectEpisode(EpisodeItemWrapper* episodeWrapper);
  WorldItemWrapper* currentWorld() const;
  EpisodeItemWrapper* currentEpisode() const;
  /// The world entries by world number.
  const std::map<int32_t, Ref<WorldItemWrapper>>& worldItemWrapperList() const { return worlds_; }

  // --- lookups -----------------------------------------------------------------------------------
  WorldItemWrapper* GetWorldItemWrapper(int32_t world) const;
  EpisodeItemWrapper* GetEpisodeItemWrapper(int32_t world, int32_t episode) const;
  LevelItemWrapper* GetLevelItemWrapper(int32_t world, int32_t episode, int32_t level) const;

  // --- scrolling ---------------------------------------------------------------------------------
  ScrollRect* WorldsRect() const;
  ScrollRect* EpisodesRect() const;
  ScrollRect* LevelsRect() const;
  RectTransform* WorldsContainer() const;
  RectTransform* EpisodesContainer() const;
  RectTransform* LevelsContainer() const;
  /// The grid sizers of the episode and level containers (null when the scene has none).
  GridResize* EpisodesGrid() const;
  GridResize* LevelsGrid() const;
  /// Scrolls the view so that entry `idx` shows: see VisibilityPosition.
  static void EnsureItemVisibility(ScrollRect* scrollRectObj, bool oneIndexed, bool upwardsDirection, int idx);
  /// The vertical position for entry `idx` of n; nullopt when the entry is not in the list.
  static std::optional<float> VisibilityPosition(int n, bool oneIndexed, bool upwardsDirection, int idx);
  /// One entry up (+1/n) or down (-1/n), clamped to 0..1.
  static void ScrollBy(ScrollRect* scroll, int direction);
  /// The arrows for a scroll view: shown only when the view is shorter than 0.9 of its content;
  /// then up while not at the top and down while not at the bottom (half an entry of slack).
  static void onRectChanged(ScrollRect* rectObject, GameObject* navUp, GameObject* navDown);
  struct Arrows {
    bool up = false, down = false;
    bool operator==(const Arrows&) const = default;
  };
  static Arrows ArrowsFor(float position, int entries, float viewHeight, float contentHeight);
  /// Entries in a scroll view's content (those being destroyed not counted).
  static int EntryCount(const ScrollRect* scroll);
  void UpdateWorldArrows();
  void UpdateEpisodeArrows();

  // --- unlock dialog -----------------------------------------------------------------------------
  void UnlockYesButtonPressed();
  void UnlockNoButtonPressed();

 private:
  void PopulateWorlds(WorldsList& worlds);
  void PopulateEpisodes(WorldItemWrapper& world);
  void DestroyEpisodes(WorldItemWrapper& world);
  void DestroyLevels(EpisodeItemWrapper& episode);
  void RemoveEarlierEntries();
  void StartVisibilityStep(bool worlds);
  void PickLevel(const Ref<LevelItemWrapper>& entry);
  void AnswerUnlock(bool unlock);
  void WireArrows();
  GameObject* MakeEntry(const std::string& prefab, RectTransform* container, const std::string& name);

  Ref<ScrollRect> worlds_rect_, episodes_rect_, levels_rect_;
  Ref<RectTransform> worlds_container_, episodes_container_, levels_container_;
  std::string world_button_, episode_button_, level_button_;
  Ref<UiImage> backdrop_;  // the panel's backdrop, in the colours of the episode shown
  Ref<vx::Button> worlds_nav_up_, worlds_nav_down_, episodes_nav_up_, episodes_nav_down_;

  std::map<int32_t, Ref<WorldItemWrapper>> worlds_;
  Ref<WorldItemWrapper> current_world_;
  Ref<EpisodeItemWrapper> current_episode_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
