/*
 * Keeps two sliders at one value in both directions. A change event on the own slider is pushed to
 * the target at once, and LateUpdate copies the target's value back without raising an event.
 */
#include "menus/slider_mirror.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace vx {

void SliderMirror::Bind(FieldBinder& b) { b.Field("target", target); }

void SliderMirror::Awake() {
  own_ = gameObject().GetComponent<Slider>();
  if (own_)
    own_->onValueChanged.AddListener([this](float v) {
      if (copying_) return;
      if (Slider* other = Target(); other && other->value() != v) other->SetValue(v);
    });
  WantLateUpdate();
}

Slider* SliderMirror::Target() {
  // Looked up when first needed, and tried again on later calls while no slider is held.
  if (!target_ && !target.empty())
    if (GameObject* o = engine().System<UiSystem>().FindElement(target)) target_ = o->GetComponent<Slider>();
  return target_.get();
}

void SliderMirror::LateUpdate() {
  Slider* other = Target();
  if (!own_ || other == nullptr || own_->value() == other->value()) return;
  copying_ = true;
  own_->SetValueWithoutNotify(other->value());
  copying_ = false;
}

}  // namespace vx
