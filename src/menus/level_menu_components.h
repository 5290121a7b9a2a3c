#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the component types of the level menus, the interface texts, the screen layout and
/// the capture tool (WorldItemWrapper, EpisodeItemWrapper, LevelItemWrapper, LevelSelectionMenus,
/// ScrollCenterOnItem, GridResize, UICanvasHelper, LanguageToggles, ScreenChangeWatch,
/// HiResScreenShots, ShareSheetPanel).
void RegisterLevelMenuComponents(ComponentRegistry& registry);

}  // namespace vx
