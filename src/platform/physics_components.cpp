/*
 * Makes the physics, camera and motion component types known to the registry the caller passes in,
 * with one Register call per type. It keeps no state of its own; a type added here needs its
 * header included.
 */
#include "platform/physics_components.h"

#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/cylinder_collider.h"
#include "platform/mesh_collider.h"
#include "platform/path_follower.h"
#include "platform/rigidbody.h"
#include "platform/sphere_collider.h"
#include "platform/waypoint_path.h"

namespace vx {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Rigidbody>();
  registry.Register<SphereCollider>();
  registry.Register<BoxCollider>();
  registry.Register<CylinderCollider>();
  registry.Register<MeshCollider>();
  registry.Register<Camera>();
  registry.Register<WaypointPath>();
  registry.Register<PathFollower>();
}

}  // namespace vx
