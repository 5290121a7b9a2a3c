/*
 * Adds the waypoint path and its follower to the given registry, so it knows both component types.
 */
#include "platform/motion/motion_components.h"

#include "platform/core/component_registry.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/waypoint_path.h"

namespace vx {

void RegisterMotionComponents(ComponentRegistry& registry) {
  registry.Register<WaypointPath>();
  registry.Register<PathFollower>();
}

}  // namespace vx
