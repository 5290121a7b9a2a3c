/*
 * Binds the two aim coordinates under the names of their members.
 */
#include "play/feedback/hand_hint.h"

#include "platform/core/field_binder.h"

namespace vx {

void HandHint::Bind(FieldBinder& b) {
  b.Field("aimX", aimX);
  b.Field("aimZ", aimZ);
}

}  // namespace vx
