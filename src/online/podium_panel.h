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

class PodiumPanel : public Component, public PodiumView {
 public:
  static constexpr std::string_view kTypeName = "PodiumPanel";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;

  /// Shows the panel through the menu manager, with the loading text and no lines yet.
  void ShowPodiumPanel() override;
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

 private:
  Ref<RectTransform> container_;
  Ref<GameObject> loading_text_;
  std::string item_prefab_ = "Prefabs/UI/PodiumPanelItem";
  float line_height_ = 96;
  float line_spacing_ = 8;
};

}  // namespace vx
