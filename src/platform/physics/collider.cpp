/*
 * Keeps a collider's settings and its cached Bullet shape, and tells the physics world when either
 * changes. Enabling settles the material, takes an id and asks the world to refresh the object;
 * the setters ask again only while the collider is in the world. The world fetches the shape
 * through Shape, which rebuilds it on demand.
 */
#include "platform/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vx {

Collider::Collider() = default;
// Defined here because destroying the shape pointer needs the full Bullet type, which the header
// only declares.
Collider::~Collider() = default;

void Collider::Bind(FieldBinder& b) {
  b.Field("isTrigger", is_trigger_);
  b.Field("center", center_);
  b.Field("friction", material_.friction);
  b.Field("rollingFriction", material_.rollingFriction);
  b.Field("spinningFriction", material_.spinningFriction);
  b.Field("restitution", material_.restitution);
  b.Field("material", material_path_);
}

void Collider::OnEnable() {
  PhysicsWorld& world = engine().System<PhysicsWorld>();
  if (!material_path_.empty()) {
    if (auto m = world.MaterialResource(material_path_)) material_ = *m;
    material_path_.clear();  // read once; later changes go through SetMaterial
  }
  material_ = material_.Sanitized();
  // Taken once and kept, so disabling and enabling again does not change the order of contacts.
  if (id_ == 0) id_ = world.NextId();
  in_world_ = true;
  world.Refresh(gameObject(), false);
}

void Collider::OnDisable() {
  in_world_ = false;
  if (auto* world = engine().FindSystem<PhysicsWorld>()) {
    world->Forget(*this);
    world->Refresh(gameObject(), false);
  }
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  if (in_world_) engine().System<PhysicsWorld>().Refresh(gameObject(), false);
}

void Collider::SetCenter(const Vec3& center) {
  if (center == center_) return;
  center_ = center;
  if (in_world_) engine().System<PhysicsWorld>().Refresh(gameObject(), false);
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  material_ = material.Sanitized();
  if (in_world_) engine().System<PhysicsWorld>().Refresh(gameObject(), false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and passes over bodies that are not in the world.
  for (Transform* t = &transform(); t != nullptr; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->IsInWorld()) return rb;
  return nullptr;
}

void Collider::ShapeChanged() {
  shape_dirty_ = true;
  if (in_world_) engine().System<PhysicsWorld>().Refresh(gameObject(), false);
}

btCollisionShape* Collider::Shape(const Vec3& scale) {
  // Only called by the world once no Bullet object uses the previous shape any more.
  if (shape_dirty_ || !(scale == shape_scale_)) {
    // A null result is kept too, so unusable settings are not tried again until the shape or scale
    // changes.
    shape_ = CreateShape(scale);
    shape_scale_ = scale;
    shape_dirty_ = false;
  }
  return shape_.get();
}

}  // namespace vx
