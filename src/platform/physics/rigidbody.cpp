/*
 * Keeps a body's settings and velocities and hands them to Bullet. Damping, velocities and forces
 * go straight to the live Bullet body, while a new mass, kinematic, gravity or continuous setting
 * goes through Rebuild to PhysicsWorld. The Bullet body can be null while the component is
 * enabled, so its uses are guarded and velocities also have stored copies.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace vx {
namespace {
btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Infinities are refused as well as NaN.
bool Rigidbody::Refuse(const Vec3& v, const char* what) const {
  if (Finite(v)) return false;
  Log::Warning("Rigidbody on " + gameObject().Path() + ": " + what + " that is not a number refused");
  return true;
}

void Rigidbody::Bind(FieldBinder& b) {
  b.Field("mass", mass_);
  b.Field("drag", drag_);
  b.Field("angularDrag", angular_drag_);
  b.Field("isKinematic", kinematic_);
  b.Field("useGravity", use_gravity_);
  b.Field("continuous", continuous_);
}

void Rigidbody::OnEnable() {
  // Written as a negation so that NaN from a data file is replaced too.
  if (!(mass_ > 0)) {
    Log::Warning("Rigidbody on " + gameObject().Path() + ": mass " + std::to_string(mass_) + " is not above 0; 1 is used");
    mass_ = 1;
  }
  drag_ = Clamp01(drag_);
  angular_drag_ = Clamp01(angular_drag_);
  in_world_ = true;
  // Colliders below may have been static until now: they move with this body from here on.
  engine().System<PhysicsWorld>().Refresh(gameObject(), true);
}

void Rigidbody::OnDisable() {
  // Cleared before Refresh, so that IsInWorld() is already false while the world rebuilds these
  // objects.
  in_world_ = false;
  if (auto* world = engine().FindSystem<PhysicsWorld>()) world->Refresh(gameObject(), true);
  body_ = nullptr;
}

void Rigidbody::Rebuild() {
  // While disabled nothing is rebuilt; the changed field waits for the Refresh in OnEnable.
  if (in_world_) engine().System<PhysicsWorld>().Refresh(gameObject(), false);
}

void Rigidbody::SetMass(float mass) {
  if (!(mass > 0)) {
    Log::Warning("Rigidbody on " + gameObject().Path() + ": mass " + std::to_string(mass) + " refused (must be above 0)");
    return;
  }
  if (mass == mass_) return;
  mass_ = mass;
  Rebuild();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = Clamp01(drag);
  // Bullet takes both dampings in one call, so the unchanged one is passed along.
  if (body_) body_->setDamping(drag_, angular_drag_);
}

void Rigidbody::SetAngularDrag(float drag) {
  angular_drag_ = Clamp01(drag);
  if (body_) body_->setDamping(drag_, angular_drag_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Zeroed before Rebuild, so the stored copies carry no motion from the old mode into it.
  velocity_ = {};
  angular_velocity_ = {};
  Rebuild();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == use_gravity_) return;
  use_gravity_ = use;
  Rebuild();
}

void Rigidbody::SetContinuous(bool continuous) {
  if (continuous == continuous_) return;
  continuous_ = continuous;
  Rebuild();
}

Vec3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
  // The kinematic test comes first, so a kinematic body ignores the call without a warning.
  if (kinematic_ || Refuse(v, "a velocity")) return;
  velocity_ = v;
  if (body_) {
    body_->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // yet.
    body_->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : angular_velocity_; }

void Rigidbody::SetAngularVelocity(const Vec3& v) {
  if (kinematic_ || Refuse(v, "an angular velocity")) return;
  angular_velocity_ = v;
  if (body_) {
    body_->setAngularVelocity(ToBt(v));
    body_->activate(true);
  }
}

// Without a Bullet body, Force and Acceleration are dropped, but Impulse and VelocityChange still
// change the stored velocity through SetVelocity.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (kinematic_ || Refuse(f, "a force")) return;
  switch (mode) {
    case ForceMode::Force:
      if (body_) body_->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      if (body_) body_->applyCentralForce(ToBt(f * mass_));
      break;
    case ForceMode::Impulse:
      // An impulse of 6 on a mass of 2 adds 3 units per second.
      SetVelocity(velocity() + f / mass_);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity() + f);
      break;
  }
  if (body_) body_->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (kinematic_ || body_ == nullptr || Refuse(t, "a torque")) return;
  btVector3 torque = ToBt(t);
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(torque);
      break;
    case ForceMode::Acceleration:
      // Inverting the world inverse inertia gives the inertia tensor, which turns the wanted
      // angular acceleration into a torque: inertia 2 and acceleration 3 about a principal axis
      // give 6.
      body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * torque);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(torque);
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + torque);
      break;
  }
  body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ != nullptr && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
  if (body_ == nullptr || kinematic_) return;
  // Velocities are zeroed first, so a later wake-up does not resume the old motion.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_ != nullptr) body_->activate(true);
}

}  // namespace vx
