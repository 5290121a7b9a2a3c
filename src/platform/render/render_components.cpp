/*
 * Hands the drawing component types, the light and the camera included, to the caller's registry
 * one by one and keeps no state itself.
 */
#include "platform/render/render_components.h"

#include "platform/core/component_registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail_renderer.h"

namespace vx {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<Camera>();
  registry.Register<TrailRenderer>();
  registry.Register<ParticleBurst>();
}

}  // namespace vx
