/*
 * Finds its members by searching for toggles that point to it, so there is no member list to keep
 * up to date.
 */
#include "platform/ui/toggle_group.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/toggle.h"

namespace vx {

void ToggleGroup::Bind(FieldBinder& b) { b.Field("allowSwitchOff", allow_switch_off_); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : engine().FindObjectsOfType<Toggle>(true))
    if (t->group() == this) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
  // SetIsOn(false) does not notify the group, so this cannot recurse by itself.
  for (Toggle* other : Toggles())
    if (other != &toggle && other->isOn()) other->SetIsOn(false);
}

}  // namespace vx
