#include "app/game_app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "flow/interface_language.h"
#include "flow/settings.h"
#include "platform/core/file_system.h"
#include "platform/services/data_folder_lock.h"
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
#include "play/replay/replay.h"
#include "play/replay/replay_file.h"
#include "play/replay/replay_player.h"
#ifdef VENDRIX_HAS_WEB
#include "flow/flow_menus.h"
#include "flow/game_manager.h"
#include "menus/menu_manager.h"
#include "platform/web/web_device.h"
#include "platform/web/web_storage.h"
#endif
#ifdef VENDRIX_HAS_SDL
#include "platform/sdl/headless_render_device.h"
#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#endif

namespace vx {
namespace {

// In the player's language, read without opening the preferences (which this game must not touch).
std::string AlreadyRunningMessage(const AppOptions& options) {
  std::string stored;
  if (auto text = FileSystem::Read(AppFolders::Data() / "preferences.json", FileSystem::kMaxSmallFile).bytes) {
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("Language") && doc["Language"].is_string()) stored = doc["Language"];
  }
  SystemLanguage system;
  if (options.system_language) system.SetOverride(*options.system_language);
  return std::string(Localized(ChooseInterfaceLanguage(stored, system.Code()),
                               "Vendrix is already running with this player's data. Close the other game first.",
                               "Vendrix est déjà ouvert avec les données de ce joueur. Fermez d'abord l'autre partie.",
                               "Vendrix ya está abierto con los datos de este jugador. Cierra primero la otra partida."));
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
  if (options_.replay) {
    if (auto replay = ReplayFile::Load(std::filesystem::path(*options_.replay), replay_error_)) {
      replay_ = std::make_unique<Replay>(std::move(*replay));
      options_.screen_width = replay_->screenWidth;
      options_.screen_height = replay_->screenHeight;
    }
    // Watching stores the level's result like any play: always into a folder of its own, never
    // the player's, whatever folder the options name (the replay opens its level in that
    // profile, which would lower the player's unlock mark and clear every later result).
    if (options_.data_dir)
      std::cerr << "vendrix: a replay is watched in a scratch profile; --data-dir " << *options_.data_dir
                << " is left untouched\n";
    std::error_code ec;
    scratch_dir_ = std::filesystem::temp_directory_path(ec) / ("vendrix-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch_dir_, ec);
    std::filesystem::create_directories(scratch_dir_, ec);
    options_.data_dir = scratch_dir_.string();
  }
  if (options_.data_dir) AppFolders::Configure(std::filesystem::path(*options_.data_dir));
  // Before anything reads or writes the folder: a second game on it would write over the first's
  // coins and results (and the two would collide on the same temporary files).
  lock_ = DataFolderLock::Acquire(AppFolders::Data());
  if (!lock_) {
    already_running_ = AlreadyRunningMessage(options_);
    return;
  }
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
  // Nor does a replay talk to the game server: its scratch profile's coins and results are nobody's.
  if (options_.replay) Settings::Disconnect();
}

GameApp::~GameApp() {
  if (!engine_) return;  // another game holds the folder: nothing was opened
  // What the game set but did not flush is still the player's: keep it.
  if (engine_->System<Services>().prefs().HasUnsavedChanges()) engine_->System<Services>().prefs().Save();
  engine_.reset();  // objects go before the device they may still call
  device_.reset();
  if (!scratch_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch_dir_, ec);
  }
}

std::unique_ptr<Device> GameApp::MakeDevice() {
#ifdef VENDRIX_HAS_WEB
  // In the browser the page's canvas is the screen; the packed assets sit at the file system's
  // root, the data folder in IndexedDB.
  Resources::SetRoot("/assets");
  Resources::AddGeneratedRoot("/generated-assets");
  std::string error;
  if (auto device = WebDevice::Create(error)) return device;
  startup_error_ = "no WebGL 2 in this browser (" + error + ")";
#endif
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
    // The start scene's first frames run while the GL driver loads; its caption is on screen
    // from the first frame drawn. A script's frames run faster than real time: it would
    // advance past screens no frame showed.
    window.openInBackground = !options_.script && !options_.replay;
    if (auto device = SdlDevice::Create(window, error)) return device;
    startup_error_ = "no window (" + error + "). Without a display, run under Xvfb: xvfb-run -s '-screen 0 900x1200x24' "
                     "build/vendrix, or use --headless";
  }
#endif
  return std::make_unique<HeadlessDevice>();
}

void GameApp::AttachDevice() {
#ifdef VENDRIX_HAS_WEB
  if (auto* page = dynamic_cast<WebDevice*>(device_.get())) {
    page->Attach(*engine_);
    page->SetConsole([this](std::string_view line) { return console_->Execute(line); });
    page->storage().SetProblemHandler([](const std::string& why) {
      // Told over the main menu: the start-up's panels would hide a message shown before it.
      FlowMenus* menus = FlowMenus::Get();
      GameManager* game = GameManager::Instance();
      if (menus == nullptr || game == nullptr || !game->IsGameInitialized()) return false;
      menus->ShowSaveNotice(why.find("full") != std::string::npos ? SaveNotice::StorageFull : SaveNotice::NoStorage);
      return true;
    });
    // The page's own words follow the interface language (the game outlives main here).
    MenuManager::OnLanguageChangedEvent.Join([page] {
      if (MenuManager* menus = MenuManager::Instance())
        page->SetPageLanguage(menus->Language() == InterfaceLanguage::French    ? "fr"
                              : menus->Language() == InterfaceLanguage::Spanish ? "es"
                                                                                : "en");
    });
  }
#endif
#ifdef VENDRIX_HAS_SDL
  if (auto* window = dynamic_cast<SdlDevice*>(device_.get())) {
    window->Attach(*engine_);
    window->SetShareSheet([](const ShareRequest& request) { return ShareSheetPanel::Show(request); });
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

int GameApp::RunReplay() {
#ifdef VENDRIX_HAS_SDL
  auto* window = dynamic_cast<SdlDevice*>(device_.get());
#else
  void* window = nullptr;
#endif
  if (!replay_) {
    std::cerr << "vendrix: " << replay_error_ << "\n";
#ifdef VENDRIX_HAS_SDL
    if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vendrix", replay_error_.c_str(), nullptr);
#endif
    return 2;
  }
  ReplayPlayer player(*engine_, *replay_);
  // In the window the recorded frames are shown in real time; the window's own events are read
  // (so that it can be closed) into an input of their own, never the game's.
  Input window_events(*engine_);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double shown = 0;
  while (!engine_->quitRequested()) {
#ifdef VENDRIX_HAS_SDL
    if (window) window->PumpEvents(window_events);
#endif
    std::optional<double> seconds = player.NextFrame();
    if (!seconds) break;
    engine_->RunFrame(*seconds);
    if (window) {
      shown += *seconds;
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shown)));
    }
  }
  if (engine_->quitRequested()) player.GameEnded();
  const bool reproduced = player.outcome() == ReplayPlayer::Outcome::Reproduced;
  nlohmann::json answer{{"ok", reproduced},
                        {"replay", *options_.replay},
                        {"level", replay_->level},
                        {"frames", player.framesPlayed()},
                        {"score", player.score()},
                        {"stars", player.stars()},
                        {"tries", player.tries()},
                        {"hits", player.hits()},
                        {"recorded", {{"score", replay_->score}, {"stars", replay_->stars}, {"tries", replay_->tries},
                                      {"hits", replay_->hits}}},
                        {reproduced ? "message" : "error", player.message()}};
  std::cout << answer.dump() << std::endl;
#ifdef VENDRIX_HAS_SDL
  // Watched in the window: the end stays on screen until the window is closed. The game is not
  // the player's to go on with (its progress would land in the replay's scratch folder): the
  // window's input still goes nowhere.
  Clock::time_point last = Clock::now();
  while (window && !engine_->quitRequested()) {
    window->PumpEvents(window_events);
    const Clock::time_point now = Clock::now();
    const double seconds = std::min(0.25, std::chrono::duration<double>(now - last).count());
    last = now;
    engine_->RunFrame(seconds);
    std::this_thread::sleep_until(now + std::chrono::milliseconds(16));
  }
#endif
  return reproduced ? 0 : 1;
}

int GameApp::Run() {
  if (!already_running_.empty()) {
    std::cerr << "vendrix: " << already_running_ << "\n";
#ifdef VENDRIX_HAS_SDL
    if (!options_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Vendrix", already_running_.c_str(), nullptr);
#endif
    return kAlreadyRunning;
  }
  // Built before the first frame (it is small), so the window shows it from its first frame; a
  // missing or damaged start scene fails its load, which shows the built-in critical screen.
  engine_->scenes().LoadScene(GameRegistry::kStartScene);
  if (!startup_error_.empty()) {
    std::cerr << "vendrix: " << startup_error_ << "\n";
    return 1;
  }
  if (options_.replay) return RunReplay();
#ifdef VENDRIX_HAS_WEB
  // The page's animation frames run the game from here on; main returns and the page goes on.
  if (auto* page = dynamic_cast<WebDevice*>(device_.get()); page && !options_.script) {
    page->RunMainLoop();
    return 0;
  }
#endif
#ifdef VENDRIX_HAS_SDL
  // The window without a script is the game itself, in real time.
  if (auto* window = dynamic_cast<SdlDevice*>(device_.get()); window && !options_.script) return window->RunMainLoop();
#endif
  if (!options_.script) options_.script = "-";
  return RunConsole();
}

}  // namespace vx
