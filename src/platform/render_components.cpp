/*
 * Adds three component types to the registry it is given and keeps no state of its own.
 */
#include "platform/render_components.h"

#include "platform/audio_source.h"
#include "platform/component_registry.h"
#include "platform/mesh_renderer.h"

namespace vx {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<AudioSource>();
}

}  // namespace vx
