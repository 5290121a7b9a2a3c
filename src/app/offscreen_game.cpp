/*
 * Builds the device, engine and console context in that order, registers the game's parts and
 * begins loading the first scene; frames then run only through the context's callback.
 */
#include "app/offscreen_game.h"

#ifdef VENDRIX_HAS_SDL
#include "app/app_options.h"
#include "app/game_registry.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/sdl/headless_render_device.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"

namespace vx {

OffscreenGame::OffscreenGame() = default;

OffscreenGame::~OffscreenGame() {
  engine_.reset();  // objects go before the device they may still call
  device_.reset();
  // The folder set in Start is held outside this object, so it would outlast it.
  AppFolders::Configure(std::nullopt);
}

bool OffscreenGame::Start(const std::filesystem::path& data_dir, std::string& error,
                          const std::optional<std::filesystem::path>& settings) {
  device_ = HeadlessRenderDevice::Create(false, error);
  if (!device_) return false;
  AppFolders::Configure(data_dir);
  engine_ = std::make_unique<Engine>();
  engine_->SetDevice(device_.get());
  engine_->System<Input>().FeedScreen(768, 1024);
  device_->Attach(*engine_);
  // Stops early on a quit request: with n = 10 and a quit during the third frame, the other seven
  // never run.
  context_ = std::make_unique<ConsoleContext>(ConsoleContext{*engine_, console_, [this](int n) {
    for (int i = 0; i < n && !engine_->quitRequested(); ++i) engine_->RunFrame(HeadlessDevice::kFrameSeconds);
  }, HeadlessDevice::kFrameSeconds});
  AppOptions options;
  if (settings) options.settings = settings->string();
  GameRegistry::Register(*engine_, *context_, options);
  // Comes after Register, which joins the handler for a scene that fails to load.
  engine_->scenes().LoadSceneAsync(GameRegistry::kStartScene);
  return true;
}

}  // namespace vx
#endif  // VENDRIX_HAS_SDL
