/*
 * Makes MenuController known to the component registry the caller hands in.
 */
#include "play/hud_components.h"

#include "platform/core/component_registry.h"
#include "play/menu_controller.h"

namespace vx {

void RegisterHudComponents(ComponentRegistry& registry) { registry.Register<MenuController>(); }

}  // namespace vx
