#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Collider;
class PathFollower;
class Transform;

/// A mover on a path that stops for what its trigger meets (another mover, an obstacle) and
/// drives on when it is clear. Of two movers that meet only the second one stops; a mover held up
/// for 4 s of game time drives off anyway and ignores contacts for 1 s. Both waits are counted in
/// physics steps, so a mover starts again on the same step at any frame rate.
class PathMover : public Component {
 public:
  static constexpr std::string_view kTypeName = "PathMover";
  static constexpr double kForcedResumeSeconds = 4.0;
  static constexpr double kIgnoreSeconds = 1.0;

  /// Colliders that block this mover, in arrival order.
  std::vector<Ref<Collider>> pendingColliders;
  float lastCollisionTime = 0;
  bool ignoring = false;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void FixedUpdate() override;

  /// One of the pending colliders sits on that object, a child or a grandchild of it.
  bool IsCollidingWith(const Transform& other) const;
  /// The PathMover on the object, its parent or its grandparent (in that order); null for none.
  static PathMover* GetPathMoverFromParent(Transform& transform);

  /// Driving: not held by any collider.
  bool IsBlocked() const { return !pendingColliders.empty(); }

 private:
  PathFollower* Follower() const;
  void ForcedResume();
  float Now() const;
  std::uint64_t StepNow() const;
  static std::uint64_t Steps(double seconds);

  std::uint64_t last_collision_step_ = 0;
  std::vector<std::uint64_t> forced_resume_at_;  // steps of the 4 s waits still running, in order
  std::uint64_t ignore_until_ = 0;
};

}  // namespace vx
