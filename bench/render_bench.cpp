// Rendered frames on this machine's software GL (Mesa llvmpipe), offscreen: the real game
// driven to a level through its own console commands, then frames drawn and finished.
#include <benchmark/benchmark.h>

#ifdef VENDRIX_HAS_SDL  // only with the desktop device in the build

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/offscreen_game.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/sdl/headless_render_device.h"
#include "play/ball_controller.h"
#include "play/hole_ai.h"
#include "play/replay/ghost_race.h"
#include "play/replay/replay_recorder.h"
#include "play/play_signals.h"
#include "play/table_controller.h"
#include "support/closed_port.h"
#include "support/game_program.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Resident memory of this process in megabytes (VmRSS).
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The game offscreen, with its data in a folder of its own and every server of it a closed port of
// the benchmark's own (never a server that runs on this machine).
struct Game {
  test::TempDir data;
  test::TempDir settings_dir;
  test::ClosedPort closed_port;
  OffscreenGame offscreen;
  std::string error;

  bool Start() {
    const std::filesystem::path settings = settings_dir / "settings.json";
    std::ofstream(settings) << test::GameProgram::AddressSettings(closed_port.Root());
    return offscreen.Start(data.path(), error, settings);
  }
  // Boots to the main menu, opens every level up to `unique` (as if the earlier ones were won)
  // and starts it.
  bool PlayLevel(int unique) {
    if (!Run({"advance 8"})) return false;
    StoreManager* store = StoreManager::Instance();
    GameManager* manager = GameManager::Instance();
    if (store == nullptr || manager == nullptr) {
      error = "the game did not reach its main menu";
      return false;
    }
    store->UpdateLastUnlocked(unique);
    manager->WorldsList().SetProgressFromStore(unique);
    return Run({"level " + std::to_string(unique), "advance 4"});
  }
  // Runs console lines; false (with the answer in error) when one fails.
  bool Run(std::initializer_list<std::string> lines) {
    for (auto line : lines) {
      std::string answer = offscreen.Execute(line);
      if (answer.find("\"ok\":true") == std::string::npos) {
        error = std::string(line) + " -> " + answer;
        return false;
      }
    }
    return true;
  }
};

// The burst of a blue hole, spawned as the table spawns it (the previous one goes: a table
// keeps only the few of its own holes).
GameObject* SpawnBurst(Game& game, TableController* table, HoleAI* hole, GameObject* previous) {
  Engine& engine = game.offscreen.engine();
  if (previous != nullptr) engine.Destroy(previous);
  GameObject* burst = engine.System<PrefabLibrary>().Instantiate(table->BlueBallHoleFx, &table->transform());
  if (burst != nullptr) burst->transform().SetPosition(hole->transform().position());
  return burst;
}

/// One rendered frame of level 5 with the HUD over it: cameras, table, balls, interface, and
/// the wait for the software renderer to finish the frame. Argument 1 draws it with every play
/// effect on screen (aim guide, done marks, points, bursts, the wrong-ball flash).
void BM_RenderFrameLevel(benchmark::State& state) {
  Game game;
  if (!game.Start() || !game.PlayLevel(10105)) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  if (state.range(0) != 0) {
    // Every play effect on screen at once: the aim guide of a held swipe, each hole's done mark,
    // rising points and burst, the wrong-ball flash.
    Engine& engine = game.offscreen.engine();
    Input& input = engine.System<Input>();
    input.FeedTouch(TouchPhase::Began, {384, 250});
    engine.RunFrame(1.0 / 60);
    input.FeedTouch(TouchPhase::Moved, {384, 600});
    engine.RunFrame(1.0 / 60);
    if (TableController* table = TableController::Instance()) {
      GameObject* burst = nullptr;
      for (HoleAI* hole : table->AllHoles()) {
        PlaySignals::HoleScored.Raise(hole);
        burst = SpawnBurst(game, table, hole, nullptr);
      }
      if (!table->AllHoles().empty()) PlaySignals::WrongBall.Raise(table->AllHoles().front());
      (void)burst;
    }
    for (int i = 0; i < 6; ++i) engine.RunFrame(1.0 / 60);  // the popups and marks grow in
  }
  const double before = ResidentMegabytes();
  // warm caches: textures, glyphs, shaders
  for (int i = 0; i < 10; ++i) game.offscreen.device().Render(game.offscreen.engine());
  game.offscreen.device().screen().Finish();
  for (auto _ : state) {
    game.offscreen.device().Render(game.offscreen.engine());
    game.offscreen.device().screen().Finish();
  }
  const auto& stats = game.offscreen.device().screen().renderer().stats();
  state.counters["cameras"] = stats.cameras;
  state.counters["meshes"] = stats.meshes;
  state.counters["culled"] = stats.culled;
  state.counters["ui_items"] = stats.uiItems;
  state.counters["rss_MB"] = ResidentMegabytes();
  state.counters["rss_before_frames_MB"] = before;
}
BENCHMARK(BM_RenderFrameLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A whole frame of level 5 while a shot ball rolls: input, game logic, physics, then the render,
/// with every play effect running: in each round of 240 frames the finger holds a swipe from the
/// ball for a second (the aim guide) before it shoots, a hole's burst, rising points and done
/// mark come, and a wrong-ball flash and camera shake play; the coin counter counts up.
/// Argument 0 runs the same frames without the effects (the swipe shoots at once), so the two
/// lines side by side give the effects' cost on the same machine at the same moment.
void BM_PlayFrameLevel(benchmark::State& state) {
  const bool effects = state.range(0) != 0;
  Game game;
  if (!game.Start() || !game.PlayLevel(10105)) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  TableController* table = TableController::Instance();
  if (table == nullptr || table->AllHoles().empty()) {
    state.SkipWithError("level 5 has no table with holes");
    return;
  }
  HoleAI* hole = table->AllHoles().front();
  Input& input = game.offscreen.engine().System<Input>();
  int frames = 0;
  int done_marks = 0;
  GameObject* burst = nullptr;
  for (auto _ : state) {
    const int round = frames++ % 240;
    if (!effects) {
      // Keep a ball moving: a swipe of 0.15 s, a frame an iteration like everything else (the
      // console's swipe would run its nine frames inside one iteration).
      if (round == 0) input.FeedTouch(TouchPhase::Began, {384, 250});
      if (round > 0 && round < 9) input.FeedTouch(TouchPhase::Moved, {384.0f, 250.0f + 400.0f * round / 9.0f});
      if (round == 9) input.FeedTouch(TouchPhase::Ended, {384, 650});
    } else {
      if (round == 0) input.FeedTouch(TouchPhase::Began, {384, 250});
      if (round > 0 && round < 60) input.FeedTouch(TouchPhase::Moved, {384.0f, 250.0f + 400.0f * round / 60.0f});
      if (round == 60) input.FeedTouch(TouchPhase::Ended, {384, 650});
    }
    if (effects && round == 90) {
      // The effects of a scored hole (at most a few done marks, as a table has) and of a
      // wrong ball, raised as the table raises them.
      if (done_marks++ < 6) PlaySignals::HoleScored.Raise(hole);
      burst = SpawnBurst(game, table, hole, burst);
      PlaySignals::WrongBall.Raise(hole);
      if (StoreManager* store = StoreManager::Instance()) store->AddCoins(1);
    }
    game.offscreen.engine().RunFrame(1.0 / 60);
    game.offscreen.device().screen().Finish();
  }
  state.counters["rss_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_PlayFrameLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The CPU of a frame outside the GL driver: the game's whole frame (input, the interface's
/// layout and touches, game logic, physics, scheduler, late update) with the renderer taken off,
/// plus the interface's draw list the renderer reads each frame. Argument 0: the main menu,
/// still; 1: level 5 with a ball rolling (the swipe of BM_PlayFrameLevel every 240 frames).
void BM_FrameCpu(benchmark::State& state) {
  const bool level = state.range(0) != 0;
  Game game;
  if (!game.Start() || !(level ? game.PlayLevel(10105) : game.Run({"advance 8"}))) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  Engine& engine = game.offscreen.engine();
  engine.SetDevice(nullptr);  // the engine's null device: no frame is drawn
  Input& input = engine.System<Input>();
  UiSystem& ui = engine.System<UiSystem>();
  int frames = 0;
  size_t items = 0;
  for (auto _ : state) {
    const int round = frames++ % 240;
    if (level) {
      if (round == 0) input.FeedTouch(TouchPhase::Began, {384, 250});
      if (round > 0 && round < 9) input.FeedTouch(TouchPhase::Moved, {384.0f, 250.0f + 400.0f * round / 9.0f});
      if (round == 9) input.FeedTouch(TouchPhase::Ended, {384, 650});
    }
    engine.RunFrame(1.0 / 60);
    items = ui.DrawList().size();
  }
  engine.SetDevice(&game.offscreen.device());
  state.counters["ui_items"] = static_cast<double>(items);
}
BENCHMARK(BM_FrameCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The frame the browser build is held to, on the desktop at the same size: a phone's screen
/// (1170 x 2532, 390 x 844 at a pixel ratio of 3), level 1 with its help closed, a swipe from the
/// ball toward the hole as a finger gives it (8 moves), then the 3 s that follow (180 frames of
/// 1/60 s), each a whole frame: input, game, physics, the render and the wait for the software
/// renderer to finish it. median_ms is the median frame, as the browser's figure is.
void BM_PhoneFrameLevel1(benchmark::State& state) {
  Game game;
  if (!game.Start()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  Engine& engine = game.offscreen.engine();
  Input& input = engine.System<Input>();
  input.FeedScreen(1170, 2532);
  if (!game.PlayLevel(10101)) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  // The help page, closed as a player closes it.
  if (game.offscreen.Execute("reach Help1/CloseButton").find("\"ok\":true") != std::string::npos &&
      !game.Run({"tap Help1/CloseButton", "advance 1"})) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  TableController* table = TableController::Instance();
  if (table == nullptr || table->AllHoles().empty()) {
    state.SkipWithError("level 1 has no table with holes");
    return;
  }
  const Vec3 hole = table->AllHoles().front()->transform().position();
  BallController* balls = BallController::Instance();
  auto swipe = balls != nullptr ? balls->SwipeToward(hole.x, hole.z) : std::nullopt;
  if (!swipe) {
    state.SkipWithError("no swipe reaches the hole of level 1");
    return;
  }
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    const int i = frame++;
    if (i == 0) input.FeedTouch(TouchPhase::Began, swipe->first);
    if (i > 0 && i <= 8) input.FeedTouch(TouchPhase::Moved, swipe->first + (swipe->second - swipe->first) * (i / 8.0f));
    if (i == 9) input.FeedTouch(TouchPhase::Ended, swipe->second);
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1.0 / 60);
    game.offscreen.device().screen().Finish();
    if (i > 9) frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_PhoneFrameLevel1)->Iterations(190)->Unit(benchmark::kMillisecond);

/// A ghost's cost in a level frame: level 1 won once (its help closed, one shot), then started
/// again and drawn for 300 frames (5 s) while the player waits. Argument 1 races the won play as a
/// ghost (traced before the timing starts): in those 5 s its ball is shot and rolls into its hole,
/// and every frame places the ghost balls of the player's level time and writes the race's HUD;
/// argument 0 is the same level without it.
void BM_GhostRaceFrame(benchmark::State& state) {
  const bool ghost = state.range(0) != 0;
  Game game;
  if (!game.Start() || !game.PlayLevel(10101) || !game.Run({"tap Help1/CloseButton", "advance 1"})) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  nlohmann::json aim = nlohmann::json::parse(game.offscreen.Execute("aim 0 -9"), nullptr, false);
  std::ostringstream swipe;
  if (aim.is_object() && aim.value("ok", false))
    swipe << "swipe " << aim["from"][0] << " " << aim["from"][1] << " " << aim["to"][0] << " " << aim["to"][1] << " 0.2";
  Engine& engine = game.offscreen.engine();
  if (swipe.str().empty() || !game.Run({swipe.str(), "advance 7"}) || !engine.System<ReplayRecorder>().lastPlay()) {
    state.SkipWithError(("level 1 was not won: " + game.error).c_str());
    return;
  }
  GhostRace& race = engine.System<GhostRace>();
  if (ghost) {
    if (!race.Start(*engine.System<ReplayRecorder>().lastPlay(), "Ana")) {
      state.SkipWithError("the race did not start");
      return;
    }
    for (int i = 0; i < 60 * 120 && !race.onTable(); ++i) engine.RunFrame(1.0 / 60);
  } else {
    game.Run({"level 10101", "advance 1"});
  }
  game.Run({"advance 0.5", "tap Help1/CloseButton"});
  size_t most_ghosts = 0;
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60);
    game.offscreen.device().screen().Finish();
    most_ghosts = std::max(most_ghosts, race.Ghosts().size());
  }
  state.counters["ghost_balls"] = static_cast<double>(most_ghosts);
  state.counters["traced_frames"] = static_cast<double>(race.trace().size());
}
BENCHMARK(BM_GhostRaceFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

#endif  // VENDRIX_HAS_SDL
