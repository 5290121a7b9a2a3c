/*
 * Hands the concrete physics component classes to the registry as template arguments, so each
 * needs its full header here; their common base Collider is not registered itself.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/component_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vx {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Rigidbody>();
  registry.Register<SphereCollider>();
  registry.Register<BoxCollider>();
  registry.Register<CylinderCollider>();
  registry.Register<MeshCollider>();
}

}  // namespace vx
