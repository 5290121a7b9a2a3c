#pragma once
// Menus with keys and controllers: Tab and Shift+Tab (and the arrows or d-pad, when play does not
// use them for aiming) move a focus over the controls a finger could use in the topmost panel,
// Enter or controller A uses the focused one as a tap would, Left and Right move a focused
// slider. The focus is drawn as a frame around the control from the first key on, and hidden
// again as soon as a finger or the mouse touches the screen.
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace vx {

class Engine;
class GameObject;
class Selectable;

class FocusNavigator : public EngineSystem {
 public:
  /// The frame drawn around the focused control (a canvas prefab with a child "Frame").
  static constexpr std::string_view kFramePrefab = "Prefabs/UI/FocusFrame";
  /// A slider moves its whole range in this many seconds while Left or Right is held.
  static constexpr float kSliderSweepSeconds = 2.0f;

  explicit FocusNavigator(Engine& engine) : engine_(engine) {}

  /// Play claims the arrows (and Confirm without a shown focus) for aiming while a level is played.
  void SetArrowsClaimed(bool claimed) { arrows_claimed_ = claimed; }
  /// A control has the focus and its frame is shown.
  bool HasVisibleFocus() const { return visible_ && focused_; }
  Selectable* focused() const { return focused_.get(); }
  /// The controls the focus moves over now, in reading order (top row first, left to right).
  std::vector<Selectable*> Candidates();

  void OnUpdate() override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  void Move(int step);
  void MoveToward(Vec2 direction);
  void Activate(Selectable& control);
  void ShowFrame();

  Engine& engine_;
  Ref<Selectable> focused_;
  Ref<GameObject> frame_;
  bool visible_ = false;
  bool arrows_claimed_ = false;
  bool frame_missing_ = false;
};

}  // namespace vx
