/*
 * Holds the colour and touch flag of a drawn element and asks the UiSystem where it is and whether
 * it shows. Enabling or disabling marks the UI dirty; setting a colour does not.
 */
#include "platform/ui/ui_graphic.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/ui_system.h"

namespace vx {

void UiGraphic::Bind(FieldBinder& b) {
  b.Field("color", color_);
  b.Field("raycastTarget", raycast_target_);
}

void UiGraphic::OnEnable() { Changed(); }
void UiGraphic::OnDisable() { Changed(); }

void UiGraphic::Changed() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void UiGraphic::SetColor(Color c) {
  // One channel that is not finite refuses the whole colour, so the old one stays. Finite values
  // are not clamped.
  if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) return;
  color_ = c;
}

void UiGraphic::SetAlpha(float a) {
  if (!std::isfinite(a)) return;
  color_.a = a;
}

Rect UiGraphic::screenRect() const { return engine().System<UiSystem>().ScreenRectOf(gameObject()); }

bool UiGraphic::IsVisible() const {
  if (!IsActiveAndEnabled()) return false;
  return engine().System<UiSystem>().IsShown(gameObject());
}

}  // namespace vx
