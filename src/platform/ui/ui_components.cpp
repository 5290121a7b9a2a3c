/*
 * Registers the interface component types with the registry it is given, one call for each type. A
 * new component type needs its include and its own line in the function below.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/render_texture_view.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

void RegisterUiComponents(ComponentRegistry& registry) {
  // The shared bases Selectable and UiGraphic are not registered. Their fields still reach the
  // data files because derived types such as Toggle and Slider call the base Bind from their own.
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
  registry.Register<RenderTextureView>();
}

}  // namespace vx
