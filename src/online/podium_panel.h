#pragma once
// The podium panel and the friends' pictures on the level-selection entries: the menus' side of
// the podium cache (PodiumView), a component of the "PodiumPanel" object.
#include <string>
#include <string_view>
#include <vector>

#include "online/podium_view.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class RectTransform;
class Text;
enum class InterfaceLanguage;

class PodiumPanel : public Component, public PodiumView {
 public:
  static constexpr std::string_view kTypeName = "PodiumPanel";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;

  /// Shows the panel through the menu manager, with the loading text and no lines yet, its title
  /// naming what it ranks.
  void ShowPodiumPanel(int32_t world, int32_t episode, int32_t level) override;
  /// Hides the loading text; one line per record, top to bottom, made from the item template.
  void FillPodiumPanel(const std::vector<LevelScore>& records) override;
  void ClearPodiumPanel() override;
  /// Level, episode and world entries shown get the pictures of the friends whose highest level
  /// lies there (none signed in: every picture hidden).
  void ShowHighestLevels(const PodiumManager& podiums) override;
  /// Lines now in the panel.
  std::vector<GameObject*> Lines() const;
  /// Places the lines top to bottom in `container` (a scroll view's content), makes it as tall as
  /// they are and scrolls its view to the top. Hidden lines take no room.
  static void StackLines(RectTransform& container, const std::vector<GameObject*>& lines, float height, float spacing);
  /// What a podium ranks, in the player's language: "Level 7", "Levels 1-20", "World 1".
  static std::string SubjectOf(int32_t world, int32_t episode, int32_t level, InterfaceLanguage language);
  /// Ranks of results listed best first: equal scores share a rank, the next one counts them
  /// all (1, 2, 2, 4).
  static std::vector<int> Ranks(const std::vector<LevelScore>& records);

 private:
  Ref<RectTransform> container_;
  Ref<GameObject> loading_text_;
  Ref<Text> subject_;
  std::string item_prefab_ = "Prefabs/UI/PodiumPanelItem";
  float line_height_ = 96;
  float line_spacing_ = 8;
};

}  // namespace vx
