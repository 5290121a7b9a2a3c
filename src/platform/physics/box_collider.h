#pragma once
#include "platform/physics/collider.h"

namespace vx {

/// A box around the collider's center, aligned with the object's axes. Data-file field: size
/// ([1, 1, 1], full edge lengths, scaled by the object's world scale), plus the Collider fields.
class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider";
  void Bind(FieldBinder& binder) override;
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;

 private:
  Vec3 size_ = Vec3::One();
};

}  // namespace vx
