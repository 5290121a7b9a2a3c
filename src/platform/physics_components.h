#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the component types of physics, cameras and motion by their type names:
/// Rigidbody, SphereCollider, BoxCollider, CylinderCollider, MeshCollider, Camera, WaypointPath,
/// PathFollower.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace vx
