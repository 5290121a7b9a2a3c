#include "platform/physics/box_collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace vx {

void BoxCollider::Bind(FieldBinder& b) {
  Collider::Bind(b);
  b.Field("size", size_);
}

void BoxCollider::SetSize(const Vec3& size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) {
  Vec3 half{std::fabs(size_.x * scale.x) / 2, std::fabs(size_.y * scale.y) / 2, std::fabs(size_.z * scale.z) / 2};
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
    Log::Warning("BoxCollider on " + gameObject().Path() + ": every edge of the size must be above 0; no shape");
    return nullptr;
  }
  // Bullet keeps the margin inside the half extents and shrinks it for thin boards by itself.
  return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

}  // namespace vx
