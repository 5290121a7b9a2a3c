/*
 * Adds two settings component types to the registry the caller passes in, keeping no state.
 */
#include "menus/settings_components.h"

#include "menus/display_toggles.h"
#include "menus/slider_mirror.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterSettingsComponents(ComponentRegistry& registry) {
  registry.Register<DisplayToggles>();
  registry.Register<SliderMirror>();
}

}  // namespace vx
