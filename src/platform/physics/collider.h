#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_material.h"

class btCollisionShape;

namespace vx {

class Rigidbody;

/// Base of the collider components. A collider with an enabled Rigidbody on its own object is
/// part of that body; one under a Rigidbody higher up moves with that body's object; any other is
/// static. A trigger reports entries and exits instead of pushing. Every component of the
/// collider's object is told of its contacts (see PhysicsWorld).
/// Data-file fields: isTrigger, center, friction, rollingFriction, spinningFriction, restitution,
/// material (a "PhysicsMaterials/..." resource that replaces the four surface fields).
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  void Bind(FieldBinder& binder) override;
  void OnEnable() override;
  void OnDisable() override;

  bool isTrigger() const { return is_trigger_; }
  void SetTrigger(bool trigger);
  /// Offset of the shape from the object's origin, in the object's local space.
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& center);
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);
  /// The enabled Rigidbody on this object or its nearest ancestor; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// True while the collider takes part in the physics world.
  bool IsInWorld() const { return in_world_; }
  /// Creation order within its world: contacts are reported in this order, run after run.
  std::uint64_t physicsId() const { return id_; }

 protected:
  /// The Bullet shape at the given world scale, centred on the collider (the center offset is
  /// applied by the world); null when the settings give no usable shape (say why in the log).
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) = 0;
  /// Concave shapes (triangle meshes) cannot be moved by a dynamic body.
  virtual bool IsConcave() const { return false; }
  /// A setting of the shape changed: the world rebuilds it.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  btCollisionShape* Shape(const Vec3& scale);

  bool is_trigger_ = false;
  Vec3 center_;
  PhysicsMaterial material_;
  std::string material_path_;
  std::unique_ptr<btCollisionShape> shape_;
  Vec3 shape_scale_;
  bool shape_dirty_ = true;
  bool in_world_ = false;
  std::uint64_t id_ = 0;
};

}  // namespace vx
