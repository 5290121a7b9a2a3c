/*
 * Holds an on/off state, shows it through a mark and keeps it in step with an optional group. A
 * click ends in SetIsOn, which updates state and mark before the group and then the listeners hear
 * of it.
 */
#include "platform/ui/toggle.h"

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_graphic.h"

namespace vx {

void Toggle::Bind(FieldBinder& b) {
  Selectable::Bind(b);
  b.Field("isOn", is_on_);
  b.Field("group", group_);
  b.Field("graphic", graphic_);
}

void Toggle::Awake() { ShowMark(); }

void Toggle::ShowMark() {
  UiGraphic* mark = graphic_.get();
  // A mark on the toggle's own object is left alone, since hiding it would deactivate the toggle
  // too.
  if (mark && &mark->gameObject() != &gameObject()) mark->gameObject().SetActive(is_on_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  is_on_ = on;
  ShowMark();
}

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  SetIsOnWithoutNotify(on);
  // Turning the others off runs their listeners, which may destroy this toggle.
  Ref<Toggle> self(this);
  if (on)
    if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(*this);
  if (self) onValueChanged.Invoke(on);
}

void Toggle::OnClick() {
  if (is_on_ && group_ && !group_->allowSwitchOff()) return;
  SetIsOn(!is_on_);
}

}  // namespace vx
