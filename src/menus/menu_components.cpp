#include "menus/menu_components.h"

#include "menus/menu_manager.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterMenuComponents(ComponentRegistry& registry) { registry.Register<MenuManager>(); }

}  // namespace vx
