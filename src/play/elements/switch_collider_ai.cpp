/*
 * Passes trigger entries on to the bound switch, and drops them when the reference gives no
 * switch.
 */
#include "play/elements/switch_collider_ai.h"

#include "platform/core/field_binder.h"
#include "play/elements/switch_ai.h"

namespace vx {

void SwitchColliderAI::Bind(FieldBinder& b) { b.Field("switchAI", switchAI); }

void SwitchColliderAI::OnTriggerEnter(Collider& other) {
  if (SwitchAI* sw = switchAI.get()) sw->OnTriggerEnter(other);
}

}  // namespace vx
