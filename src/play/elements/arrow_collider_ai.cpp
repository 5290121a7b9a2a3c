/*
 * Forwards trigger entries to the arrow set in arrowAI; while no arrow is set they are dropped.
 */
#include "play/elements/arrow_collider_ai.h"

#include "platform/core/field_binder.h"
#include "play/elements/arrow_ai.h"

namespace vx {

void ArrowColliderAI::Bind(FieldBinder& b) { b.Field("arrowAI", arrowAI); }

void ArrowColliderAI::OnTriggerEnter(Collider& other) {
  if (ArrowAI* arrow = arrowAI.get()) arrow->OnTriggerEnter(other);
}

}  // namespace vx
