#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ray.h"
#include "platform/physics/physics_material.h"
#include "platform/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;

namespace vx {

class Engine;
class Collider;
class GameObject;
struct PhysicsEntry;
struct PhysicsBackend;

/// The Bullet world of an engine. It steps only from the engine's fixed step (0.02 s of scaled
/// time; nothing moves while the time scale is 0). Each step:
///   1. bodies that follow their transform (kinematic and static ones, and dynamic ones the game
///      moved by hand) take their transform's pose; a piece moved in a frame's update pushes at the
///      speed of its move over the frames since the last step, a piece moved on the fixed step at the
///      speed of that one step, so fixed-step movers push the same at any frame rate;
///   2. Bullet advances one fixed step;
///   3. dynamic bodies write their pose back to their transforms;
///   4. contacts are compared with the last step's: collision start, stay and end and trigger
///      entry and exit go to every component of both objects, in a fixed order, after the step.
/// Handlers may destroy objects and move bodies: a collider being destroyed gets no further
/// notifications, and a collider that leaves the world (disabled, destroyed) ends its contacts
/// silently.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity);

  /// First collider along the ray within max_distance; triggers only when asked.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float max_distance = kNoLimit,
                                    bool include_triggers = false);
  std::optional<RaycastHit> Raycast(const Ray& ray, float max_distance = kNoLimit, bool include_triggers = false);

  /// Fixed steps simulated so far.
  std::uint64_t stepCount() const { return steps_; }
  /// Bullet collision objects in the world (bodies and standalone colliders).
  size_t bulletObjectCount() const;
  /// Pairs of colliders touching after the last step.
  size_t touchingPairCount() const;
  btDiscreteDynamicsWorld& bullet();

  void OnAfterUpdate() override;
  void OnFixedStep(double step_seconds) override;
  void OnObjectDestroyed(GameObject& object) override;

  // --- used by the physics components ---
  /// Rebuilds the Bullet side of the object's colliders and body (and of its descendants, whose
  /// colliders may move with a body on this object).
  void Refresh(GameObject& object, bool with_descendants);
  /// The collider left the world: its contacts end without a notification.
  void Forget(const Collider& collider);
  /// A physics material resource, read once per world.
  std::optional<PhysicsMaterial> MaterialResource(const std::string& path);
  std::uint64_t NextId() { return next_id_++; }

 private:
  struct Pair;
  struct Event;
  void SyncFromTransforms();
  void WriteBack();
  std::vector<Event> CompareContacts();
  void Deliver(const std::vector<Event>& events);
  void Purge();
  void RemoveEntriesOf(const GameObject& object);
  void RemoveEntry(size_t index);
  void BuildObject(GameObject& object);

  Engine& engine_;
  std::unique_ptr<PhysicsBackend> backend_;
  std::vector<std::unique_ptr<PhysicsEntry>> entries_;  // in creation order, for a fixed step order
  std::vector<Pair> touching_;                           // sorted by collider ids
  std::map<std::string, std::optional<PhysicsMaterial>> materials_;
  Vec3 gravity_{0, -9.81f, 0};
  std::uint64_t next_id_ = 1;
  std::uint64_t steps_ = 0;
};

}  // namespace vx
