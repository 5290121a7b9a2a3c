/*
 * Recomputes the object's position from its target on every late update, so nothing accumulates
 * and a target that is gone simply leaves the object where it was.
 */
#include "play/elements/follow_object.h"

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"

namespace vx {

void FollowObject::Bind(FieldBinder& b) {
  b.Field("Offset", Offset);
  b.Field("CenterHorizontal", CenterHorizontal);
  b.Field("CenterVertical", CenterVertical);
}

void FollowObject::Awake() {
  if (Transform* parent = transform().parent()) target_ = &parent->gameObject();
  WantLateUpdate();
}

void FollowObject::Setup(GameObject* target) { target_ = target; }

void FollowObject::LateUpdate() {
  GameObject* target = target_.get();
  if (target == nullptr) return;
  const Vec3 scale = transform().localScale();
  // Overwrites the bound x offset from the current scale: a scale of 4 gives -2.
  if (CenterHorizontal) Offset.x = -0.5f * scale.x;
  if (CenterVertical) Offset.y = -0.5f * scale.y;
  transform().SetPosition(target->transform().position() + Offset);
}

}  // namespace vx
