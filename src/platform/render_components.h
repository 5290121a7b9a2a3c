#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the engine's own non-physics, non-UI component types (renderers, lights, audio).
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace vx
