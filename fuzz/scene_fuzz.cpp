// A scene or prefab document (the start and main scenes, the panels, the ball, the level tables):
// built with every component type of the game, or refused, never a crash; what was built is
// destroyed again.
#include "flow/flow_components.h"
#include "fuzz_support.h"
#include "menus/level_menu_components.h"
#include "menus/menu_components.h"
#include "platform/audio/audio_components.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/headless/headless_device.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "play/elements/element_components.h"
#include "play/hud_components.h"
#include "play/play_components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  static vx::HeadlessDevice device;
  static vx::Engine* engine = [] {
    auto* e = new vx::Engine();
    e->SetDevice(&device);
    vx::RegisterRenderComponents(e->registry());
    vx::RegisterUiComponents(e->registry());
    vx::RegisterFlowComponents(e->registry());
    vx::RegisterMenuComponents(e->registry());
    vx::RegisterPhysicsComponents(e->registry());
    vx::RegisterMotionComponents(e->registry());
    vx::RegisterAudioComponents(e->registry());
    vx::RegisterPlayComponents(e->registry());
    vx::RegisterElementComponents(e->registry());
    vx::RegisterHudComponents(e->registry());
    vx::RegisterLevelMenuComponents(e->registry());
    return e;
  }();
  auto result = vx::SceneLoader(*engine).Build(vx::fuzz::AsText(data, size), "fuzz");
  for (vx::GameObject* root : result.roots) engine->DestroyImmediate(root);
  return 0;
}
