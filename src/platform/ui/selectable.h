#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui_graphic.h"

namespace vx {

/// Base of the elements a finger can use (button, toggle, slider, text field): the interactable
/// flag, the graphic it tints, and the pointer hooks the UiSystem calls from its hit testing.
class Selectable : public Component {
 public:
  void Bind(FieldBinder& b) override;
  void OnEnable() override;
  void OnDisable() override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  /// Interactable, enabled on an active object, on a canvas, and not in a panel that is hiding.
  bool IsInteractable() const;
  /// The graphic it tints: the one set in the data, else a graphic on the same object.
  UiGraphic* targetGraphic() const;
  void SetTargetGraphic(UiGraphic* graphic);
  /// What the target graphic's colour is multiplied with: disabled, pressed or normal colour.
  Color tint() const;
  bool isPressed() const { return pressed_; }

 protected:
  friend class UiSystem;
  friend class FocusNavigator;
  /// A finger came down on it (only called while it is interactable).
  virtual void OnPointerDown(Vec2) {}
  virtual void OnPointerDrag(Vec2) {}
  /// The finger came down and went up on it, and it is still interactable.
  virtual void OnClick() {}

 private:
  bool interactable_ = true;
  Ref<UiGraphic> target_graphic_;
  Color normal_color_ = Color::White();
  Color pressed_color_{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color_{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressed_ = false;
};

}  // namespace vx
