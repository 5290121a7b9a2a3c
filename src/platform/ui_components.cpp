/*
 * Enters the interface component types in the registry the caller passes in, with one Register
 * call for each type. The types are template arguments, so every one of them needs its header
 * among the includes here. The function keeps no state of its own; the registrations live in the
 * caller's registry.
 */
#include "platform/ui_components.h"

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/component_registry.h"
#include "platform/grid_layout_group.h"
#include "platform/input_field.h"
#include "platform/panel.h"
#include "platform/panel_button.h"
#include "platform/raw_image.h"
#include "platform/rect_transform.h"
#include "platform/scroll_rect.h"
#include "platform/slider.h"
#include "platform/toggle.h"
#include "platform/toggle_group.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace vx {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<RectTransform>();
  registry.Register<Canvas>();
  registry.Register<Text>();
  registry.Register<UiImage>();
  registry.Register<RawImage>();
  registry.Register<Button>();
  registry.Register<Toggle>();
  registry.Register<ToggleGroup>();
  registry.Register<Slider>();
  registry.Register<InputField>();
  registry.Register<ScrollRect>();
  registry.Register<GridLayoutGroup>();
  registry.Register<Panel>();
  registry.Register<PanelButton>();
}

}  // namespace vx
