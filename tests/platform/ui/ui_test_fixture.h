#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_loader.h"
#include "platform/input/input.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vx::test {

/// An engine with the interface types registered, a screen of the given size, and helpers to
/// build interface trees from data and to tap with a finger.
class UiFixture : public EngineFixture {
 protected:
  UiFixture() {
    RegisterUiComponents(engine.registry());
    engine.System<Input>().FeedScreen(768, 1024);
  }

  /// Builds a document ({"objects": [...]}) and wakes it; fails the test when it does not load.
  void Load(std::string_view json) {
    auto result = SceneLoader(engine).Build(json, "Test");
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    for (GameObject* root : result.roots) engine.Wake(root);
  }

  GameObject* Find(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    return o;
  }
  template <class T>
  T* Get(std::string_view path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  UiSystem& ui() { return engine.System<UiSystem>(); }
  Rect ScreenRect(std::string_view path) {
    GameObject* o = Find(path);
    return o ? ui().ScreenRectOf(*o) : Rect{};
  }

  /// Press and release at a pixel over two frames (a tap), or a press at one point and the
  /// release at another.
  void Tap(Vec2 at) { Tap(at, at); }
  void Tap(Vec2 down, Vec2 up, int finger = 0) {
    engine.System<Input>().FeedTouch(TouchPhase::Began, down, finger);
    Frames(1);
    if (up.x != down.x || up.y != down.y) {
      engine.System<Input>().FeedTouch(TouchPhase::Moved, up, finger);
      Frames(1);
    }
    engine.System<Input>().FeedTouch(TouchPhase::Ended, up, finger);
    Frames(1);
  }
  void TapCentre(std::string_view path) { Tap(ScreenRect(path).Center()); }
};

}  // namespace vx::test
