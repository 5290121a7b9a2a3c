#pragma once

namespace vx {

class ComponentRegistry;

/// The settings panel's display toggles and mirrored level sliders.
void RegisterSettingsComponents(ComponentRegistry& registry);

}  // namespace vx
