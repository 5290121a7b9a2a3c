/*
 * Gives a path's waypoints in world space, taken from its own local points or, when it has none,
 * from the positions of its children.
 */
#include "platform/motion/waypoint_path.h"

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"

namespace vx {

void WaypointPath::Bind(FieldBinder& b) { b.Field("points", points_); }

std::vector<Vec3> WaypointPath::WorldWaypoints() const {
  std::vector<Vec3> out;
  if (!points_.empty()) {
    Mat4 m = transform().localToWorldMatrix();
    for (const Vec3& p : points_) out.push_back(m.TransformPoint(p));
  } else {
    for (Transform* child : transform().children()) out.push_back(child->position());
  }
  return out;
}

// Chooses the source as WorldWaypoints does, so both agree.
int WaypointPath::waypointCount() const {
  return static_cast<int>(points_.empty() ? transform().childCount() : points_.size());
}

}  // namespace vx
