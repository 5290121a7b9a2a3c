/*
 * Hands three component types to the registry passed in; it keeps no state of its own, so the
 * registry holds the result.
 */
#include "platform/effect_components.h"

#include "platform/component_registry.h"
#include "platform/particle_burst.h"
#include "platform/render_texture_view.h"
#include "platform/trail_renderer.h"

namespace vx {

void RegisterEffectComponents(ComponentRegistry& registry) {
  registry.Register<TrailRenderer>();
  registry.Register<ParticleBurst>();
  registry.Register<RenderTextureView>();
}

}  // namespace vx
