#pragma once
// The real game on the headless device: the shipped assets and scenes, every component type the
// flow's scenes use, settings with test passwords, and a log of panel reports with their times.
// Header-only so the menu tests share it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_options.h"
#include "app/game_registry.h"
#include "catalogue/data_controller.h"
#include "catalogue/data_manager.h"
#include "catalogue/worlds_list.h"
#include "flow/flow_components.h"
#include "flow/flow_test_support.h"
#include "flow/game_manager.h"
#include "flow/music_manager.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "menus/menu_components.h"
#include "menus/menu_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/render_components.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "support/engine_fixture.h"

namespace vx::test {

class GameFixture : public EngineFixture {
 protected:
  explicit GameFixture(Settings settings = TestSettings()) {
    Resources::ResetRoot();  // the shipped assets
    // Every type and command the game program registers: the scenes are the shipped ones.
    GameRegistry::Register(engine, context_, AppOptions{});
    Settings::SetForTesting(settings);
    engine.System<Input>().FeedScreen(768, 1024);
    visible_ = Subscription(panels().OnPanelVisible, [this](const PanelReport& r) { Note("+" + r.name); });
    hidden_ = Subscription(panels().OnPanelHidden, [this](const PanelReport& r) { Note("-" + r.name); });
    scene_loaded_ = Subscription(engine.scenes().OnSceneLoaded, [this](const std::string& scene) {
      if (scene == "MainScene" && main_scene_at < 0) main_scene_at = Now();
    });
  }
  ~GameFixture() override {
    visible_.Reset();
    hidden_.Reset();
    scene_loaded_.Reset();
    StoreManager::SetServer(nullptr);
    GameManager::ClearEventsForTesting();
    MenuManager::ClearEventsForTesting();
    StoreManager::OnCoinsBalanceChangedEvent.Clear();
    DataController::ResetForTesting();
    DataManager::ResetForTesting();
    Settings::ResetForTesting();
  }

  double Now() { return engine.time().unscaledTime(); }
  void Note(std::string what) { panel_log.emplace_back(Now(), std::move(what)); }
  PanelService& panels() { return engine.System<PanelService>(); }
  UiSystem& ui() { return engine.System<UiSystem>(); }

  /// Starts the game as the program does: the start scene.
  void StartGame() { engine.scenes().LoadSceneAsync("GameStart"); }
  /// Starts the game and runs it until the main menu is up (offline: after the 5 s bypass).
  void BootToMainMenu() {
    StartGame();
    for (int i = 0; i < 60 * 12 && !IsVisible("MainMenu"); ++i) Frames(1);
    ASSERT_TRUE(IsVisible("MainMenu"));
    Advance(0.5);  // the show animations end
  }
  /// Seconds after the main scene's first frame at which `what` ("+InfoPanel") was first noted; -1 when never.
  double When(const std::string& what) const {
    for (const auto& [at, w] : panel_log)
      if (w == what) return at - main_scene_at;
    return -1;
  }
  bool IsVisible(std::string_view name) { return panels().IsPanelVisible(name, "Pellam"); }
  std::vector<std::string> Visible() {
    std::vector<std::string> names;
    for (Panel* p : panels().VisiblePanels()) names.push_back(p->panelName());
    return names;
  }
  std::string TextOf(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  GameObject* Element(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    return o;
  }
  /// One console command, as a script would send it.
  nlohmann::json Ask(const std::string& line) { return nlohmann::json::parse(console_.Execute(line)); }
  GameManager& game() { return *GameManager::Instance(); }
  StoreManager& store() { return *StoreManager::Instance(); }
  MenuManager& menus() { return *MenuManager::Instance(); }
  LevelItem* Level(int unique) { return game().WorldsList().FindLevel(unique); }
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& p : engine.System<AudioMixer>().recording().played) names.push_back(p.clip);
    return names;
  }

  double main_scene_at = -1;
  std::vector<std::pair<double, std::string>> panel_log;

 private:
  Console console_;
  ConsoleContext context_{engine, console_, [this](int n) { Frames(n); }};
  Subscription visible_, hidden_, scene_loaded_;
};

}  // namespace vx::test
