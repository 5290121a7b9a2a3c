/*
 * Works out whether an element can be used and which tint its graphic gets, from its own flags and
 * what the UiSystem says about its object. Enabling and disabling mark the UI dirty.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_system.h"

namespace vx {

void Selectable::Bind(FieldBinder& b) {
  b.Field("interactable", interactable_);
  b.Field("targetGraphic", target_graphic_);
  b.Field("normalColor", normal_color_);
  b.Field("pressedColor", pressed_color_);
  b.Field("disabledColor", disabled_color_);
}

void Selectable::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void Selectable::OnDisable() {
  // A press does not survive disabling, or the element would come back with its pressed tint.
  pressed_ = false;
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

bool Selectable::IsInteractable() const {
  if (!interactable_ || !IsActiveAndEnabled()) return false;
  return engine().System<UiSystem>().IsUsable(gameObject());
}

UiGraphic* Selectable::targetGraphic() const {
  if (UiGraphic* g = target_graphic_.get()) return g;
  return gameObject().GetComponent<UiGraphic>();
}

void Selectable::SetTargetGraphic(UiGraphic* graphic) { target_graphic_ = graphic; }

Color Selectable::tint() const {
  // Disabled wins over pressed. Just the element's own flag counts here, so one that is unusable
  // for another reason keeps its normal or pressed colour.
  if (!interactable_) return disabled_color_;
  return pressed_ ? pressed_color_ : normal_color_;
}

}  // namespace vx
