/*
 * Binds a button's action names and, on a click, runs them before the onClick listeners.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/ui_system.h"

namespace vx {

void Button::Bind(FieldBinder& b) {
  Selectable::Bind(b);
  b.Field("actions", actions_);
}

void Button::Click() {
  Ref<Button> self(this);  // an action may destroy the button
  // Walks a copy, since an action may call SetActions or destroy the button and its list.
  for (const std::string& action : std::vector<std::string>(actions_)) {
    if (!self) return;
    engine().System<UiSystem>().RunAction(action, *this);
  }
  if (self) onClick.Invoke();
}

}  // namespace vx
