/*
 * Supplies a Bullet sphere sized by the radius and the object's scale, and reports radius changes
 * through ShapeChanged.
 */
#include "platform/physics/sphere_collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace vx {

void SphereCollider::Bind(FieldBinder& b) {
  Collider::Bind(b);
  b.Field("radius", radius_);
}

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) {
  // Absolute values let mirrored objects work: radius 0.5 with scale (1, -3, 2) gives 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  float r = radius_ * s;
  // Also catches a zero scale and a NaN radius.
  if (!(r > 0)) {
    Log::Warning("SphereCollider on " + gameObject().Path() + ": the radius must be above 0; no shape");
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

}  // namespace vx
