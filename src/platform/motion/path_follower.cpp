/*
 * Moves an object along waypoints by spending a travel distance in each step. StartMove copies the
 * waypoints, puts the object on the first one and picks a target; Update or FixedUpdate then calls
 * Step, which walks toward the target and lets Reached choose the next one or end the move. Since
 * the points are a copy, a path changed during the move counts only from the next StartMove. A
 * pause keeps the target, so Resume carries on from the same place.
 */
#include "platform/motion/path_follower.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/motion/waypoint_path.h"

namespace vx {
namespace {

/// The rotation whose forward (+z) is `forward` and whose up leans toward `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 z = forward.Normalized();
  Vec3 x = Vec3::Cross(up, z).Normalized();
  if (x == Vec3{}) x = Vec3::Cross(Vec3::Forward(), z).Normalized();  // looking straight up or down
  Vec3 y = Vec3::Cross(z, x);
  float m00 = x.x, m01 = y.x, m02 = z.x, m10 = x.y, m11 = y.y, m12 = z.y, m20 = x.z, m21 = y.z, m22 = z.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch takes the root for a quaternion component that is large enough to divide by.
  // Facing -z with +y up gives a trace of -1 and m11 as the largest diagonal entry, so s is 4 and
  // q is (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

void PathFollower::Bind(FieldBinder& b) {
  b.Field("path", path_);
  b.Field("waypoints", waypoints_);
  b.Field("speed", speed_);
  b.Field("startPoint", start_point_);
  b.Field("loop", loop_);
  b.Field("onStart", on_start_);
  b.Field("orientToPath", orient_);
  b.Field("fixedStep", fixed_step_);
}

void PathFollower::Awake() {
  // Just one of the two callbacks is wanted at a time; with both, the object would advance twice.
  WantUpdate(!fixed_step_);
  WantFixedUpdate(fixed_step_);
}

void PathFollower::SetFixedStep(bool fixed) {
  fixed_step_ = fixed;
  WantUpdate(!fixed_step_);
  WantFixedUpdate(fixed_step_);
}

void PathFollower::Start() {
  // A move already begun by a StartMove call before this point is not restarted.
  if (on_start_ && !moving_) StartMove();
}

void PathFollower::Update() { Step(engine().time().deltaTime()); }
void PathFollower::FixedUpdate() { Step(engine().time().fixedDeltaTime()); }

std::vector<Vec3> PathFollower::Waypoints() const {
  if (WaypointPath* p = path_.get()) return p->WorldWaypoints();
  return waypoints_;
}

int PathFollower::waypointCount() const {
  if (WaypointPath* p = path_.get()) return p->waypointCount();
  return static_cast<int>(waypoints_.size());
}

void PathFollower::StartMove() {
  points_ = Waypoints();
  moving_ = paused_ = paused_from_outside_ = false;
  pause_left_ = 0;
  const int n = static_cast<int>(points_.size());
  if (n == 0) {
    Log::Warning("PathFollower on " + gameObject().Path() + ": no waypoints; it stays where it is");
    return;
  }
  if (start_point_ < 0 || start_point_ >= n) {
    Log::Warning("PathFollower on " + gameObject().Path() + ": start waypoint " + std::to_string(start_point_) +
                 " is not one of the " + std::to_string(n) + " waypoints; 0 is used");
    start_point_ = 0;
  }
  current_ = start_point_;
  transform().SetPosition(points_[static_cast<size_t>(current_)]);
  // With three waypoints and a start at 2, a looping follower heads for 0; otherwise the object is
  // only placed there, and onPathCompleted is not called.
  if (current_ + 1 < n) {
    target_ = current_ + 1;
  } else if (loop_ && n > 1) {
    target_ = 0;
  } else {
    target_ = current_;
    return;  // already at the end
  }
  moving_ = true;
  if (orient_) {
    Vec3 dir = points_[static_cast<size_t>(target_)] - points_[static_cast<size_t>(current_)];
    // Coinciding waypoints give no direction to face, so the rotation is left as it was.
    if (dir.SqrLength() > 1e-12f) transform().SetRotation(LookRotation(dir, Vec3::Up()));
  }
}

void PathFollower::Stop() {
  moving_ = paused_ = paused_from_outside_ = false;
  pause_left_ = 0;
}

void PathFollower::Pause(double seconds) {
  paused_ = true;
  pause_left_ = seconds > 0 ? seconds : 0;
}

void PathFollower::PauseFromOutside() {
  Pause(0);
  paused_from_outside_ = true;
}

void PathFollower::Resume() {
  paused_ = paused_from_outside_ = false;
  pause_left_ = 0;
}

void PathFollower::Reached() {
  current_ = target_;
  const int n = static_cast<int>(points_.size());
  if (onWaypointReached) onWaypointReached(current_);
  if (current_ + 1 < n) {
    target_ = current_ + 1;
  } else if (loop_) {
    target_ = 0;
  } else {
    moving_ = false;
    if (onPathCompleted) onPathCompleted();
  }
}

void PathFollower::Step(double seconds) {
  if (!moving_ || seconds <= 0) return;
  if (paused_) {
    // A timed pause counts down here, and the step that ends it does not move the object. With 0
    // left there is no countdown and only Resume, Stop or StartMove ends it.
    if (pause_left_ > 0 && (pause_left_ -= seconds) <= 0) Resume();
    return;
  }
  // Written as a negation so that a NaN speed stops here too.
  if (!(speed_ > 0)) return;
  Vec3 pos = transform().position();
  // The distance carries over waypoints: at speed 5, a step of 0.5 s covers 2.5 units, so a
  // waypoint 1 unit away is passed and 1.5 go toward the next.
  float remaining = static_cast<float>(speed_ * seconds);
  // A path whose waypoints all coincide would be gone round forever within one step.
  for (size_t hops = 0; remaining > 0 && moving_ && !paused_ && hops <= points_.size() + 1; ++hops) {
    const Vec3 target = points_[static_cast<size_t>(target_)];
    const float d = Vec3::Distance(pos, target);
    // Also true for a distance of 0, so the division below never has a zero divisor.
    if (d <= remaining) {
      pos = target;
      remaining -= d;
      Reached();  // a callback may pause or stop the follower
    } else {
      pos += (target - pos) * (remaining / d);
      remaining = 0;
    }
  }
  transform().SetPosition(pos);
  // Once the last waypoint is reached moving_ is false, and the object keeps the facing it arrived
  // with.
  if (orient_ && moving_) {
    Vec3 dir = points_[static_cast<size_t>(target_)] - pos;
    if (dir.SqrLength() > 1e-12f) transform().SetRotation(LookRotation(dir, Vec3::Up()));
  }
}

}  // namespace vx
