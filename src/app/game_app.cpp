#include "app/game_app.h"

#include <fstream>
#include <iostream>

#include "app/game_registry.h"
#include "menus/share_sheet_panel.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/services/app_folders.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#ifdef VENDRIX_HAS_SDL
#include "platform/sdl/headless_render_device.h"
#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#endif

namespace vx {

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
  if (options_.data_dir) AppFolders::Configure(std::filesystem::path(*options_.data_dir));
  device_ = MakeDevice();
  engine_ = std::make_unique<Engine>();
  engine_->SetDevice(device_.get());
  engine_->System<Input>().FeedScreen(options_.screen_width, options_.screen_height);
  AttachDevice();
  if (options_.system_language) engine_->System<Services>().language().SetOverride(*options_.system_language);
  console_ = std::make_unique<Console>();
  context_ = std::make_unique<ConsoleContext>(ConsoleContext{*engine_, *console_, [this](int n) { RunFrames(n); },
                                                             HeadlessDevice::kFrameSeconds});
  GameRegistry::Register(*engine_, *context_, options_);
}

GameApp::~GameApp() {
  // What the game set but did not flush is still the player's: keep it.
  if (engine_->System<Services>().prefs().HasUnsavedChanges()) engine_->System<Services>().prefs().Save();
  engine_.reset();  // objects go before the device they may still call
  device_.reset();
}

std::unique_ptr<Device> GameApp::MakeDevice() {
#ifdef VENDRIX_HAS_SDL
  std::string error;
  if (options_.headless && options_.render) {
    if (auto device = HeadlessRenderDevice::Create(options_.gles, error)) return device;
    std::cerr << "vendrix: no offscreen rendering (" << error << "); screenshots will fail\n";
  } else if (!options_.headless) {
    SdlDevice::Options window;
    window.window.width = options_.screen_width;
    window.window.height = options_.screen_height;
    window.window.gles = options_.gles;
    if (auto device = SdlDevice::Create(window, error)) return device;
    startup_error_ = "no window (" + error + "). Without a display, run under Xvfb: xvfb-run -s '-screen 0 900x1200x24' "
                     "build/vendrix, or use --headless";
  }
#endif
  return std::make_unique<HeadlessDevice>();
}

void GameApp::AttachDevice() {
#ifdef VENDRIX_HAS_SDL
  if (auto* window = dynamic_cast<SdlDevice*>(device_.get())) {
    window->Attach(*engine_);
    window->SetShareSheet([](const ShareRequest& request) { return ShareSheetPanel::Show(request); });
    ShareSheetPanel::SetClipboardWriter(
        [](std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; });
  }
  if (auto* offscreen = dynamic_cast<HeadlessRenderDevice*>(device_.get())) offscreen->Attach(*engine_);
#endif
}

void GameApp::RunFrames(int frames) {
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) {
    device_->PumpEvents(engine_->System<Input>());
    engine_->RunFrame(HeadlessDevice::kFrameSeconds);
  }
}

int GameApp::RunConsole() {
  std::istream* in = &std::cin;
  std::ifstream file;
  if (*options_.script != "-") {
    file.open(*options_.script);
    if (!file) {
      std::cerr << "vendrix: cannot read the script " << *options_.script << "\n";
      return 2;
    }
    in = &file;
  }
  console_->Run(*in, std::cout, [this] { return engine_->quitRequested(); });
  return engine_->exitStatus();
}

int GameApp::Run() {
  // A missing or damaged start scene fails its load, which shows the built-in critical screen.
  engine_->scenes().LoadSceneAsync(GameRegistry::kStartScene);
  if (!startup_error_.empty()) {
    std::cerr << "vendrix: " << startup_error_ << "\n";
    return 1;
  }
#ifdef VENDRIX_HAS_SDL
  // The window without a script is the game itself, in real time.
  if (auto* window = dynamic_cast<SdlDevice*>(device_.get()); window && !options_.script) return window->RunMainLoop();
#endif
  if (!options_.script) options_.script = "-";
  return RunConsole();
}

}  // namespace vx
