#pragma once
// The real game on the headless device with the play types: boots to the main menu on the
// shipped scenes, loads a level through the game manager, and plays it with touches through real
// Bullet physics. Everything the game program registers is registered.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include <string_view>
#include <vector>

#include "app/app_options.h"
#include "app/game_registry.h"
#include "catalogue/data_controller.h"
#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/flow_test_support.h"
#include "flow/game_manager.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/input_helper.h"
#include "play/menu_controller.h"
#include "play/table_controller.h"
#include "support/engine_fixture.h"

namespace vx::test {

class PlayFixture : public EngineFixture {
 protected:
  PlayFixture() : context_{engine, console, [this](int n) { Frames(n); }} {
    Resources::ResetRoot();  // the shipped assets
    AppOptions options;
    GameRegistry::Register(engine, context_, options);  // every type and command the game has
    Settings::SetForTesting(TestSettings());
    engine.System<Input>().FeedScreen(768, 1024);
  }
  ~PlayFixture() override {
    StoreManager::SetServer(nullptr);
    GameManager::ClearEventsForTesting();
    MenuManager::ClearEventsForTesting();
    StoreManager::OnCoinsBalanceChangedEvent.Clear();
    BallController::EventShot.Clear();
    BallController::EventDidPrepareNewTurn.Clear();
    InputHelper::Reset();
    DataController::ResetForTesting();
    DataManager::ResetForTesting();
    Settings::ResetForTesting();
  }

  /// Starts the game as the program does and runs it until the main menu is up (offline: after
  /// the 5 s bypass).
  void BootToMainMenu() {
    engine.scenes().LoadSceneAsync("GameStart");
    for (int i = 0; i < 60 * 12 && !IsVisible("MainMenu"); ++i) Frames(1);
    ASSERT_TRUE(IsVisible("MainMenu"));
    Advance(0.5);
  }
  double Now() { return engine.time().unscaledTime(); }
  PanelService& panels() { return engine.System<PanelService>(); }
  UiSystem& ui() { return engine.System<UiSystem>(); }
  bool IsVisible(std::string_view name) { return panels().IsPanelVisible(name, "Pellam"); }
  GameManager& game() { return *GameManager::Instance(); }
  StoreManager& store() { return *StoreManager::Instance(); }
  MenuManager& menus() { return *MenuManager::Instance(); }
  LevelItem* Level(int unique) { return game().WorldsList().FindLevel(unique); }
  std::string TextOf(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& p : engine.System<AudioMixer>().recording().played) names.push_back(p.clip);
    return names;
  }

  /// Loads a level through the game manager and runs until its play controller has set it up
  /// (state Playing, or LevelSetup with the help panel on the first level).
  void PlayLevel(int unique) {
    LevelItem* level = Level(unique);
    ASSERT_NE(level, nullptr);
    game().LoadLevel(level);
    for (int i = 0; i < 60 * 5; ++i) {
      Frames(1);
      GameController* gc = GameController::Instance();
      if (gc && gc->CurrentLevel() == level && gc->CurTableController() && Balls().BallCreated() &&
          !IsVisible("LoadingPanel") && (gc->CurState() == States::Playing || IsVisible("Help1")))
        break;
    }
    ASSERT_NE(GameController::Instance(), nullptr);
    ASSERT_EQ(Gc().CurrentLevel(), level);
    ASSERT_NE(Gc().CurTableController(), nullptr);
  }
  /// Unlocks every level up to `unique` in the catalogue (as if the earlier ones were won).
  void UnlockUpTo(int unique) {
    store().UpdateLastUnlocked(unique);
    game().WorldsList().SetProgressFromStore(unique);
  }

  GameController& Gc() { return *GameController::Instance(); }
  BallController& Balls() { return *BallController::Instance(); }
  TableController& Table() { return *Gc().CurTableController(); }
  MenuController* Hud() { return MenuController::Instance(); }
  float TimeScale() { return engine.time().timeScale(); }

  /// Screen point of a world point through the main camera.
  Vec2 ScreenOf(const Vec3& world) {
    Vec3 s = Camera::Main(engine)->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vec2 BallScreen() { return ScreenOf(Balls().Ball()->transform().position()); }

  /// A finger down at `from`, moved over a few frames, up at `to`.
  void Swipe(Vec2 from, Vec2 to, int moves = 6) {
    engine.System<Input>().FeedTouch(TouchPhase::Began, from);
    Frames(1);
    for (int i = 1; i <= moves; ++i) {
      engine.System<Input>().FeedTouch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / moves));
      Frames(1);
    }
    engine.System<Input>().FeedTouch(TouchPhase::Ended, to);
    Frames(1);
  }
  /// The swipe the aim helper computes toward a table point, played with touches.
  void ShootToward(float x, float z) {
    auto swipe = Balls().SwipeToward(x, z);
    ASSERT_TRUE(swipe.has_value()) << "no swipe toward " << x << ", " << z;
    Swipe(swipe->first, swipe->second);
  }
  /// Puts a shot ball's body at a point, still, so physics drops it from there.
  static void DropAt(BallAI& ball, const Vec3& at) {
    ball.body()->SetKinematic(true);
    ball.transform().SetPosition(at);
    ball.body()->SetKinematic(false);
  }
  HoleAI* OpenHole(ColorEnum color) {
    for (HoleAI* hole : Table().OpenHoles())
      if (hole->Color == color) return hole;
    return nullptr;
  }
  /// Runs a console line as a script would and parses its answer.
  nlohmann::json Run(std::string_view line) { return nlohmann::json::parse(console.Execute(line)); }

  Console console;
  ConsoleContext context_;
};

}  // namespace vx::test
