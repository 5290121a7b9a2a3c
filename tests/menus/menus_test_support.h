#pragma once
// Shared pieces of the menus tests: an engine with the interface and menu types registered, the
// game's own prefabs, and catalogues of a chosen shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/worlds_list.h"
#include "menus/level_menu_components.h"
#include "menus/level_selection_menus.h"
#include "platform/core/resources.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_fixture.h"

namespace vx::test {

/// The interface fixture on the game's real assets, with the menus' component types.
class MenusFixture : public UiFixture {
 protected:
  MenusFixture() {
    Resources::ResetRoot();  // the prefabs under test are the game's own
    RegisterLevelMenuComponents(engine.registry());
  }

  /// A canvas holding the levels panel and the unlock dialog, as the main scene has them.
  void LoadLevelMenus() {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"prefab": "Prefabs/UI/LevelsPanel"}, {"prefab": "Prefabs/UI/UnlockLevelPanel"}]}]})");
    Frames(1);
  }
  LevelSelectionMenus& menus() {
    LevelSelectionMenus* m = LevelSelectionMenus::Current();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  PanelService& panels() { return engine.System<PanelService>(); }
  void ShowLevelsPanel() {
    panels().ShowPanel("LevelsPanel", "Pellam");
    Advance(0.5);
  }
  /// Children of an element that are not on their way out.
  int LiveChildren(std::string_view path) {
    GameObject* o = Find(path);
    int n = 0;
    if (o)
      for (Transform* c : o->transform().children()) n += !c->gameObject().IsDestroying();
    return n;
  }
};

}  // namespace vx::test
