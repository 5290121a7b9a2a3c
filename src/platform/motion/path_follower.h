#pragma once
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/motion/waypoint_path.h"

namespace vx {

/// Drives its object along a path of waypoints at a constant speed, in scaled game time (it stands
/// still while the time scale is 0). It starts on the start waypoint, heads for the next ones in
/// order and, when looping, from the last back to the first, endlessly.
/// Data-file fields: path (a WaypointPath reference), waypoints (world points, used without a
/// path), speed (5 units a second), startPoint (0), loop (false), onStart (false: start by itself
/// when the object starts), orientToPath (true: face the way it drives), fixedStep (false: move in
/// the physics step instead of every frame, for an even push on what it touches).
class PathFollower : public Component {
 public:
  static constexpr std::string_view kTypeName = "PathFollower";
  void Bind(FieldBinder& binder) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  WaypointPath* path() const { return path_.get(); }
  void SetPath(WaypointPath* path) { path_ = path; }
  /// World points used when no path is set.
  void SetWaypoints(std::vector<Vec3> world_points) { waypoints_ = std::move(world_points); }
  /// The waypoints the follower uses (the path's, as it sits now, else its own).
  std::vector<Vec3> Waypoints() const;
  int waypointCount() const;

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  int startPoint() const { return start_point_; }
  void SetStartPoint(int index) { start_point_ = index; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool onStart() const { return on_start_; }
  void SetOnStart(bool on_start) { on_start_ = on_start; }
  bool fixedStep() const { return fixed_step_; }
  /// Moves in the physics step (true) or every frame (false).
  void SetFixedStep(bool fixed);
  bool orientToPath() const { return orient_; }
  void SetOrientToPath(bool orient) { orient_ = orient; }

  /// Puts the object on the start waypoint and drives on from there.
  void StartMove();
  void Stop();
  /// Holds still; for the given seconds of game time, or until Resume when 0.
  void Pause(double seconds = 0);
  /// A pause asked by something other than the follower's usual driver; Resume clears it too.
  void PauseFromOutside();
  void Resume();
  /// Started and not at the end of a path that does not loop.
  bool IsMoving() const { return moving_; }
  bool IsPaused() const { return paused_; }
  bool pausedFromOutside() const { return paused_from_outside_; }
  /// The waypoint last reached (or started from), and the one it heads for.
  int currentWaypoint() const { return current_; }
  int targetWaypoint() const { return target_; }

  /// Told the index of each waypoint reached.
  std::function<void(int)> onWaypointReached;
  /// Told when the last waypoint of a path that does not loop is reached.
  std::function<void()> onPathCompleted;

 private:
  void Step(double seconds);
  void Reached();

  Ref<WaypointPath> path_;
  std::vector<Vec3> waypoints_;
  float speed_ = 5.0f;
  int start_point_ = 0;
  bool loop_ = false;
  bool on_start_ = false;
  bool orient_ = true;
  bool fixed_step_ = false;

  std::vector<Vec3> points_;  // taken when the move starts
  bool moving_ = false, paused_ = false, paused_from_outside_ = false;
  double pause_left_ = 0;  // 0: until Resume
  int current_ = 0, target_ = 0;
};

}  // namespace vx
