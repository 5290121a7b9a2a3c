#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the physics component types by their type names: Rigidbody, SphereCollider,
/// BoxCollider, CylinderCollider, MeshCollider.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace vx
