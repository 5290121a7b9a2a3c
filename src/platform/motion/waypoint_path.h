#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

/// A path of waypoints for path followers. Data-file field: points (list of [x, y, z] in the
/// path object's local space); without points, the path's children are its waypoints, in order.
class WaypointPath : public Component {
 public:
  static constexpr std::string_view kTypeName = "WaypointPath";
  void Bind(FieldBinder& binder) override;

  const std::vector<Vec3>& points() const { return points_; }
  void SetPoints(std::vector<Vec3> local_points) { points_ = std::move(local_points); }
  /// The waypoints in world space, as the path sits now.
  std::vector<Vec3> WorldWaypoints() const;
  int waypointCount() const;

 private:
  std::vector<Vec3> points_;
};

}  // namespace vx
