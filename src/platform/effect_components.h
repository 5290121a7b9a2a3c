#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the visual-effect components (TrailRenderer, ParticleBurst) and the
/// RenderTextureView that shows a camera's render texture in a RawImage, under their data-file names.
void RegisterEffectComponents(ComponentRegistry& registry);

}  // namespace vx
