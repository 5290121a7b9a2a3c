/*
 * Makes a Bullet cylinder along the local y axis from a radius and a full height.
 */
#include "platform/physics/cylinder_collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace vx {

void CylinderCollider::Bind(FieldBinder& b) {
  Collider::Bind(b);
  b.Field("radius", radius_);
  b.Field("height", height_);
}

void CylinderCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
  if (height == height_) return;
  height_ = height;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(const Vec3& scale) {
  // The larger sideways scale wins, keeping the section round: radius 0.5 at scale (2, 1, 3) gives
  // 1.5.
  float r = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.z));
  float half_h = height_ * std::fabs(scale.y) / 2;
  // Negated so that NaN is refused too.
  if (!(r > 0 && half_h > 0)) {
    Log::Warning("CylinderCollider on " + gameObject().Path() + ": radius and height must be above 0; no shape");
    return nullptr;
  }
  return std::make_unique<btCylinderShape>(btVector3(r, half_h, r));
}

}  // namespace vx
