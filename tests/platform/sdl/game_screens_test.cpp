#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/offscreen_game.h"
#include "flow/settings.h"
#include "platform/codec/image.h"
#include "platform/core/engine.h"
#include "platform/sdl/headless_render_device.h"
#include "platform/ui/ui_system.h"
#include "support/closed_port.h"
#include "support/device_required.h"
#include "support/game_program.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Where the pictures of the game's screens go, for people to look at after a test run.
std::filesystem::path ScreenshotFolder() {
#ifdef VENDRIX_SCREENSHOT_DIR
  std::filesystem::path dir = VENDRIX_SCREENSHOT_DIR;
#else
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vendrix-screenshots";
#endif
  std::filesystem::create_directories(dir);
  return dir;
}

// The whole game, offscreen, driven through its own console as a player (or a script) would.
class GameScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Whether this machine has an offscreen GL context at all; once it has, the game must start.
    if (!HeadlessRenderDevice::Create(false, error)) VX_DEVICE_MISSING("no offscreen GL context on this machine: " + error);
    // No request leaves this machine: every server of the game is a closed port of the test's own.
    const std::filesystem::path settings = settings_dir / "settings.json";
    std::ofstream(settings) << test::GameProgram::AddressSettings(closed_port.Root());
    ASSERT_TRUE(game.Start(data_dir.path(), error, settings)) << "the game did not start: " << error;
  }
  void TearDown() override { Settings::ResetForTesting(); }
  nlohmann::json Run(const std::string& line) {
    auto answer = nlohmann::json::parse(game.Execute(line), nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer.dump();
    return answer;
  }
  bool PanelShown(const std::string& name) {
    const auto answer = Run("panels");
    for (const auto& p : answer["panels"])
      if (p == name) return true;
    return false;
  }
  // Writes the screen into the screenshot folder and reads it back.
  Image Shot(const std::string& name) {
    const auto file = ScreenshotFolder() / (name + ".png");
    auto answer = Run("screenshot " + file.string());
    EXPECT_EQ(answer.value("width", 0), 768);
    EXPECT_EQ(answer.value("height", 0), 1024);
    auto image = Image::LoadPng(file);
    EXPECT_TRUE(image.has_value()) << file;
    return image.value_or(Image{});
  }
  Rect RectOf(const std::string& path) {
    GameObject* o = game.engine().System<UiSystem>().FindElement(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? game.engine().System<UiSystem>().ScreenRectOf(*o) : Rect{};
  }
  static std::uint32_t At(const Image& image, Vec2 p) {
    return image.PixelAt(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
  }
  static Color ColorAt(const Image& image, Vec2 p) {
    const std::uint32_t v = At(image, p);
    return Color::Bytes(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255));
  }

  test::TempDir data_dir;
  test::TempDir settings_dir;
  test::ClosedPort closed_port;
  OffscreenGame game;
};

TEST_F(GameScreensTest, TheMenusAndTheFirstLevelAreDrawnFromStartToTheCompletedDialog) {
  // Main menu: the Play button stands out from the background behind it.
  for (int i = 0; i < 24 && !PanelShown("MainMenu"); ++i) Run("advance 0.5");
  ASSERT_TRUE(PanelShown("MainMenu"));
  Run("advance 6");
  Image menu = Shot("main-menu");
  const Rect play = RectOf("MainMenu/PlayButton");
  ASSERT_GT(play.width, 0);
  const Vec2 beside{play.x - 12, play.y - 12};
  EXPECT_NE(At(menu, play.Center()), At(menu, beside)) << "the Play button is not drawn over the background";

  // The levels panel.
  Run("tap MainMenu/PlayButton");
  Run("advance 1");
  Shot("levels-panel");

  // Level 1 in play: the waiting ball is drawn in its colour where the camera sees it.
  Run("level 10101");
  for (int i = 0; i < 20 && !PanelShown("Help1"); ++i) Run("advance 0.5");
  if (PanelShown("Help1")) {
    Run("tap Help1/CloseButton");
    Run("advance 0.5");
  }
  auto state = Run("play");
  ASSERT_EQ(state["state"], "Playing");
  ASSERT_TRUE(state["ball"].is_object());
  const std::string colour = state["ball"]["color"];
  Image level = Shot("level1-playing");
  auto where = Run("where Ball");
  const Vec2 ball{where["screen"][0].get<float>(), where["screen"][1].get<float>()};
  const Color under = ColorAt(level, ball);
  if (colour == "Blue") {
    EXPECT_GT(under.b, under.r + 0.15f) << "at " << ball.x << "," << ball.y;
    EXPECT_GT(under.b, under.g) << "at " << ball.x << "," << ball.y;
  }

  // One shot into the hole wins the level; the completed dialog follows.
  const auto& hole = state["holes"][0];
  auto aim = Run("aim " + std::to_string(hole["x"].get<float>()) + " " + std::to_string(hole["z"].get<float>()));
  Run("swipe " + std::to_string(aim["from"][0].get<float>()) + " " + std::to_string(aim["from"][1].get<float>()) + " " +
      std::to_string(aim["to"][0].get<float>()) + " " + std::to_string(aim["to"][1].get<float>()) + " 0.15");
  Run("advance 0.4");
  Shot("level1-shot");
  for (int i = 0; i < 30 && !PanelShown("LevelCompletedMsg"); ++i) Run("advance 0.5");
  ASSERT_TRUE(PanelShown("LevelCompletedMsg")) << Run("play").dump();
  Run("advance 2");
  // The first win also brings the welcome gift's message over the dialog: one look, then away.
  if (PanelShown("MsgBoxPanel")) {
    Shot("level1-welcome-coins");
    Run("tap MsgBoxPanel/OkButton");
    Run("advance 1");
  }
  Image done = Shot("level1-completed");
  const Rect dialog = RectOf("LevelCompletedMsg");
  EXPECT_NE(At(done, dialog.Center()), At(level, dialog.Center())) << "the dialog is not drawn";
}

}  // namespace
}  // namespace vx
