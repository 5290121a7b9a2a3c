#include "menus/menu_components.h"

#include "menus/menu_manager.h"
#include "platform/component_registry.h"

namespace vx {

void RegisterMenuComponents(ComponentRegistry& registry) { registry.Register<MenuManager>(); }

}  // namespace vx
