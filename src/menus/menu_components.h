#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the menus' component types (MenuManager).
void RegisterMenuComponents(ComponentRegistry& registry);

}  // namespace vx
