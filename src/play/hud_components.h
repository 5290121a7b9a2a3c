#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the in-game interface's component types (MenuController).
void RegisterHudComponents(ComponentRegistry& registry);

}  // namespace vx
