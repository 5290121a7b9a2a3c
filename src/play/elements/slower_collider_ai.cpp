/*
 * Forwards contacts unchanged to the bound SlowerAI, which applies its own colour rule and
 * braking; while the reference is empty, contacts have no effect.
 */
#include "play/elements/slower_collider_ai.h"

#include "platform/core/field_binder.h"
#include "play/elements/slower_ai.h"

namespace vx {

void SlowerColliderAI::Bind(FieldBinder& b) { b.Field("slowerAI", slowerAI); }

void SlowerColliderAI::OnCollisionEnter(const Collision& collision) {
  if (SlowerAI* slower = slowerAI.get()) slower->OnCollisionEnter(collision);
}

void SlowerColliderAI::OnCollisionStay(const Collision& collision) {
  if (SlowerAI* slower = slowerAI.get()) slower->OnCollisionStay(collision);
}

}  // namespace vx
