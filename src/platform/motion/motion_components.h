#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the motion component types by their type names: WaypointPath, PathFollower.
void RegisterMotionComponents(ComponentRegistry& registry);

}  // namespace vx
