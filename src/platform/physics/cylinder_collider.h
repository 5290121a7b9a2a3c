#pragma once
#include "platform/physics/collider.h"

namespace vx {

/// An upright cylinder (along the object's y axis) around the collider's center, for holes and
/// posts. Data-file fields: radius (0.5, scaled by the larger of the x and z world scales) and
/// height (1, scaled by the y world scale), plus the Collider fields.
class CylinderCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "CylinderCollider";
  void Bind(FieldBinder& binder) override;
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  float radius_ = 0.5f;
  float height_ = 1.0f;
};

}  // namespace vx
