/*
 * Makes MenuManager and the settings components known to the component registry through a single
 * call.
 */
#include "menus/menu_components.h"

#include "menus/menu_manager.h"
#include "menus/settings_components.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterMenuComponents(ComponentRegistry& registry) {
  registry.Register<MenuManager>();
  RegisterSettingsComponents(registry);
}

}  // namespace vx
