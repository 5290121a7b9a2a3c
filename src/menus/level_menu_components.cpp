/*
 * Enters the component types of the level menus in the registry it is given, one Register call for
 * each type, and keeps no state of its own.
 */
#include "menus/level_menu_components.h"

#include "menus/episode_item_wrapper.h"
#include "menus/grid_resize.h"
#include "menus/hi_res_screen_shots.h"
#include "menus/language_toggles.h"
#include "menus/level_item_wrapper.h"
#include "menus/level_selection_menus.h"
#include "menus/screen_change_watch.h"
#include "menus/scroll_center_on_item.h"
#include "menus/share_sheet_panel.h"
#include "menus/ui_canvas_helper.h"
#include "menus/world_item_wrapper.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

// Register gets nothing but the type, as its template argument, so the header that defines each
// class is included above. A component type added to these menus needs both its include and its
// own line here; the list in the header's comment names the same types and has to be kept in step.
void RegisterLevelMenuComponents(ComponentRegistry& registry) {
  registry.Register<WorldItemWrapper>();
  registry.Register<EpisodeItemWrapper>();
  registry.Register<LevelItemWrapper>();
  registry.Register<LevelSelectionMenus>();
  registry.Register<ScrollCenterOnItem>();
  registry.Register<GridResize>();
  registry.Register<UICanvasHelper>();
  registry.Register<LanguageToggles>();
  registry.Register<ScreenChangeWatch>();
  registry.Register<HiResScreenShots>();
  registry.Register<ShareSheetPanel>();
}

}  // namespace vx
