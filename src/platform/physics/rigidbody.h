#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;

namespace vx {

/// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step
  Acceleration,    // like Force, ignoring the mass
  Impulse,         // instantaneous, in newton seconds
  VelocityChange,  // instantaneous, ignoring the mass
};

/// A body moved by the physics world. Its shape is made of the colliders on its own object.
/// Dynamic bodies are moved by forces and contacts and write their pose to the transform after
/// every step; kinematic bodies follow their transform (tweens and path followers drive them)
/// and push dynamic bodies out of the way. Either can be switched to the other at any time.
/// Data-file fields: mass (1), drag (0), angularDrag (0.05), isKinematic (false),
/// useGravity (true), continuous (true: fast bodies are swept so they do not pass through walls).
class Rigidbody : public Component {
 public:
  static constexpr std::string_view kTypeName = "Rigidbody";
  void Bind(FieldBinder& binder) override;
  void OnEnable() override;
  void OnDisable() override;

  float mass() const { return mass_; }
  /// Values of 0 or less are refused with a warning.
  void SetMass(float mass);
  /// Fraction of the linear velocity lost per second (0 to 1, Bullet's damping).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Fraction of the angular velocity lost per second (0 to 1).
  float angularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag);
  bool isKinematic() const { return kinematic_; }
  /// Becoming kinematic stops the body (velocities cleared); becoming dynamic starts it from its
  /// transform's pose, at rest.
  void SetKinematic(bool kinematic);
  bool useGravity() const { return use_gravity_; }
  void SetUseGravity(bool use);
  bool continuous() const { return continuous_; }
  void SetContinuous(bool continuous);

  /// World-space velocity in units per second. A kinematic body reports the speed its transform
  /// moved at during the last step; setting it has no effect there.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  /// World-space angular velocity in radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);
  /// Applies a force or an impulse at the centre of mass (dynamic bodies only).
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  /// Bodies at rest for a while sleep (they cost nothing until something touches them).
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  /// True while the body takes part in the physics world.
  bool IsInWorld() const { return in_world_; }
  /// The Bullet body; null while the object has no solid collider or is inactive.
  btRigidBody* bulletBody() const { return body_; }

 private:
  friend class PhysicsWorld;
  void Rebuild();
  /// True (with a warning) when the vector holds a value that is not a number.
  bool Refuse(const Vec3& v, const char* what) const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  bool continuous_ = true;
  bool in_world_ = false;
  btRigidBody* body_ = nullptr;
  // Kept while no Bullet body exists (and across rebuilds).
  Vec3 velocity_, angular_velocity_;
};

}  // namespace vx
