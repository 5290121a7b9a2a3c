#pragma once
#include "platform/physics/collider.h"

namespace vx {

/// A sphere around the collider's center. Data-file field: radius (0.5), plus the Collider fields.
/// The radius scales with the largest of the object's world scales.
class SphereCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "SphereCollider";
  void Bind(FieldBinder& binder) override;
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace vx
