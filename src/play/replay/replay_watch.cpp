/*
 * Runs a recorded play inside the live game by taking over the engine's frame timing. Start and
 * StartBestPlay check that a watch may begin, and Begin then builds the player, mutes the device's
 * input and installs NextFrame as the frame source. From there each frame passes through
 * NextFrame, which gets its duration from the player and lets Pace decide whether it is drawn. A
 * stop request or the end of the replay leads to Finish, which undoes what Begin set up and, where
 * needed, brings the completed dialog back. A non-null player_ is what marks a watch as on.
 */
#include "play/replay/replay_watch.h"

#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "play/game_controller.h"
#include "play/menu_controller.h"
#include "flow/interface_language.h"
#include "menus/menu_manager.h"
#include "play/replay/ghost_race.h"
#include "play/replay/replay.h"
#include "play/replay/replay_file.h"
#include "play/replay/replay_controls.h"
#include "play/replay/replay_recorder.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "play/ball_controller.h"

namespace vx {

ReplayWatch::ReplayWatch(Engine& engine) : engine_(engine) { LevelWatch::Set(this); }

// Only the engine's end destroys it, when no frame runs any more.
ReplayWatch::~ReplayWatch() {
  // Cleared only if still registered, so that another LevelWatch set in the meantime stays in
  // place.
  if (LevelWatch::Get() == this) LevelWatch::Set(nullptr);
}

bool ReplayWatch::HasLastPlayOf(int levelUnique) const {
  const std::optional<Replay>& kept = engine_.System<ReplayRecorder>().lastPlay();
  return kept && kept->level == levelUnique;
}

bool ReplayWatch::WatchLastPlay() {
  const std::optional<Replay>& kept = engine_.System<ReplayRecorder>().lastPlay();
  if (!kept) {
    Log::Warning("replay: no play is kept to watch");
    return false;
  }
  return Start(*kept);
}

// Tells only that the file is there, not that it can be read: RaceBestPlay may still fail on
// loading it. With the error code, a file system error answers false instead of throwing.
bool ReplayWatch::HasBestPlayOf(int levelUnique) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(ReplayRecorder::BestPlayFile(levelUnique), ec);
}

bool ReplayWatch::RaceBestPlay(int levelUnique) {
  std::string error;
  std::optional<Replay> best = ReplayFile::Load(ReplayRecorder::BestPlayFile(levelUnique), error, true);
  if (!best) {
    Log::Warning("replay: the best play cannot be raced: " + error);
    return false;
  }
  const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
  return engine_.System<GhostRace>().Start(*best, std::string(Localized(lang, "Your best", "Votre record", "Tu récord")));
}

bool ReplayWatch::Start(const Replay& replay) {
  GameManager* game = GameManager::Instance();
  if (player_ != nullptr || game == nullptr || game->CurrentLevel() == nullptr ||
      game->CurrentLevel()->UniqueNum() != replay.level) {
    Log::Warning("replay: the last play cannot be watched now (" +
                 std::string(player_ ? "a replay plays already" : "it is not a play of the current level") + ")");
    return false;
  }
  return Begin(replay, {});
}

bool ReplayWatch::StartBestPlay(const Replay& replay, const std::string& who) {
  GameManager* game = GameManager::Instance();
  if (player_ != nullptr || game == nullptr || !game->IsGameInitialized()) {
    Log::Warning("replay: the best play cannot be watched now (" +
                 std::string(player_ ? "a replay plays already" : "no game runs") + ")");
    return false;
  }
  return Begin(replay, who);
}

bool ReplayWatch::Begin(const Replay& replay, std::string who) {
  GameManager* game = GameManager::Instance();
  who_ = std::move(who);
  outcome_ = ReplayPlayer::Outcome::Running;
  message_.clear();
  player_ = std::make_unique<ReplayPlayer>(engine_, replay, ReplayPlayer::Start::RunningGame);
  game->SetWatchingReplay(true);
  engine_.System<Input>().SetMuted(true);
  engine_.SetFrameSource([this] { return NextFrame(); });
  speed_ = 1;
  skipping_ = true;  // until the first shot
  stop_requested_ = stopped_ = false;
  // A watch stopped earlier may still be waiting to release the game's watching state; left in
  // place, those subscriptions would outlive their purpose into this watch.
  release_loading_.Reset();
  release_menu_.Reset();
  release_setup_.Reset();
  undrawn_ = 0;
  shot_ = Subscription(BallController::EventShot, [this] { skipping_ = false; });
  ShowControls(true);
  return true;
}

// A value outside kSpeeds is ignored: 3 leaves the speed as it was. A new speed counts from the
// next call of Pace.
void ReplayWatch::SetSpeed(int speed) {
  for (int s : kSpeeds)
    if (s == speed) speed_ = speed;
}

// Only leaves a request, because ending the watch destroys the player; NextFrame acts on it before
// it feeds another frame.
void ReplayWatch::Stop() {
  if (player_ != nullptr) stop_requested_ = true;
}

std::optional<double> ReplayWatch::NextFrame() {
  // The frame source stays installed after the end, so later calls come through here and must not
  // run Finish again, which needs a player.
  if (player_ == nullptr) return std::nullopt;
  if (stop_requested_) {
    Finish();
    return std::nullopt;
  }
  if (std::optional<double> seconds = player_->NextFrame()) {
    Pace();
    return seconds;
  }
  Finish();
  return std::nullopt;
}

void ReplayWatch::Pace() {
  // Which of the recorded frames are drawn; every one of them runs.
  ++undrawn_;
  // At speed 4 the count reaches 1, 2 and 3 undrawn, then the fourth frame is drawn and the count
  // starts over; at speed 1 each frame is drawn. If skipping ends at a count of 12, the next frame
  // makes 13 and is drawn at once.
  if (undrawn_ < (skipping_ ? kSkipDrawEvery : speed_)) {
    engine_.SkipDrawingThisFrame();
    return;
  }
  undrawn_ = 0;
}

void ReplayWatch::ShowControls(bool on) {
  if (on && !controls_) {
    // Kept across scenes: the watch loads the level again after it shows them.
    controls_ = engine_.System<PrefabLibrary>().Instantiate(kControlsPrefab);
    if (GameObject* made = controls_.get()) engine_.KeepAcrossSceneLoads(made);
  }
  // Without an instance the watch goes on with no controls. They are attached at each showing,
  // since the same instance serves later watches.
  if (GameObject* controls = controls_.get()) {
    controls->SetActive(on);
    if (auto* c = controls->GetComponentInChildren<ReplayControls>(true); c && on) c->Attach(*this);
  }
}

void ReplayWatch::Finish() {
  stopped_ = stop_requested_;
  stop_requested_ = false;
  skipping_ = false;
  shot_.Reset();
  ShowControls(false);
  // Outcome, message and frame count belong to the player, so they are copied before it is
  // destroyed.
  outcome_ = player_->outcome();
  message_ = player_->message();
  const size_t played = player_->framesPlayed();
  player_.reset();  // gives the movers' seed setting back
  engine_.System<Input>().SetMuted(false);
  engine_.System<ReplayRecorder>().SetEnabled(true);
  GameManager* game = GameManager::Instance();
  if (game != nullptr && !stopped_) game->SetWatchingReplay(false);
  if (game != nullptr && stopped_) {
    // Stopped, a win the recording had already scored may still complete (its 1.2 s wait runs
    // in real time): it must keep the player's own result, so the game stays watching until the
    // player goes on from the dialog.
    auto release = [this] {
      if (player_ != nullptr) return;  // a new watch holds it now
      if (GameManager* g = GameManager::Instance()) g->SetWatchingReplay(false);
      release_loading_.Reset();
      release_menu_.Reset();
      release_setup_.Reset();
    };
    // Whichever of the three events comes first releases the state and cancels the other two.
    release_loading_ = Subscription(GameManager::OnLoadingStarted, release);
    release_menu_ = Subscription(GameManager::OnMainMenuEvent, release);
    release_setup_ = Subscription(GameManager::OnLevelIsReadyForSetupEvent, release);  // played again
  }
  if (outcome_ == ReplayPlayer::Outcome::Reproduced && !stopped_) {
    Log::Info("replay: watched: " + message_);
    return;
  }
  if (stopped_) {
    // Replaces the player's own message, so after 300 frames it reads "stopped by the player after
    // 300 of the recorded frames". outcome_ keeps whatever the player had reached, so stopped() is
    // what tells this case apart.
    message_ = "stopped by the player after " + std::to_string(played) + " of the recorded frames";
    Log::Info("replay: the watch was stopped");
  } else {
    Log::Warning("replay: the watched play went another way: " + message_);
  }
  // Stopped, or the win did not come again: the level is frozen where it is, whatever the
  // recording had open is put away, and the dialog comes back.
  GameController* gc = GameController::Instance();
  MenuController* hud = MenuController::Instance();
  // A play that diverged but still finished the level is left as it is, without a second dialog
  // from here.
  if (gc != nullptr && hud != nullptr && (stopped_ || !gc->IsLevelFinished())) {
    engine_.time().SetTimeScale(0);
    // Done before the dialog is shown, or the loop would hide that too.
    if (PanelService* panels = engine_.FindSystem<PanelService>())
      for (Panel* panel : panels->VisiblePanels())
        if (panel->panelName() != "Background") panels->HidePanel(*panel);
    hud->ShowLevelCompletedMsgPanel(gc->CurrentLevel(), gc->HitsMode());
  }
}

}  // namespace vx
