#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the rendering component types by their type names: MeshRenderer, Light, Camera,
/// TrailRenderer, ParticleBurst.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace vx
