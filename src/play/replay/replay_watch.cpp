#include "play/replay/replay_watch.h"

#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "play/game_controller.h"
#include "play/menu_controller.h"
#include "play/replay/replay.h"
#include "play/replay/replay_recorder.h"

namespace vx {

ReplayWatch::ReplayWatch(Engine& engine) : engine_(engine) { LevelWatch::Set(this); }

// Only the engine's end destroys it, when no frame runs any more.
ReplayWatch::~ReplayWatch() {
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

bool ReplayWatch::Start(const Replay& replay) {
  GameManager* game = GameManager::Instance();
  if (player_ != nullptr || game == nullptr || game->CurrentLevel() == nullptr ||
      game->CurrentLevel()->UniqueNum() != replay.level) {
    Log::Warning("replay: the last play cannot be watched now (" +
                 std::string(player_ ? "a replay plays already" : "it is not a play of the current level") + ")");
    return false;
  }
  outcome_ = ReplayPlayer::Outcome::Running;
  message_.clear();
  player_ = std::make_unique<ReplayPlayer>(engine_, replay, ReplayPlayer::Start::RunningGame);
  game->SetWatchingReplay(true);
  engine_.System<Input>().SetMuted(true);
  engine_.SetFrameSource([this] { return NextFrame(); });
  return true;
}

std::optional<double> ReplayWatch::NextFrame() {
  if (player_ == nullptr) return std::nullopt;
  if (std::optional<double> seconds = player_->NextFrame()) return seconds;
  Finish();
  return std::nullopt;
}

void ReplayWatch::Finish() {
  outcome_ = player_->outcome();
  message_ = player_->message();
  player_.reset();  // gives the movers' seed setting back
  engine_.System<Input>().SetMuted(false);
  engine_.System<ReplayRecorder>().SetEnabled(true);
  GameManager* game = GameManager::Instance();
  if (game != nullptr) game->SetWatchingReplay(false);
  if (outcome_ == ReplayPlayer::Outcome::Reproduced) {
    Log::Info("replay: watched: " + message_);
    return;
  }
  Log::Warning("replay: the watched play went another way: " + message_);
  // The win did not come again: the level is stopped where it is and the dialog comes back.
  GameController* gc = GameController::Instance();
  MenuController* hud = MenuController::Instance();
  if (gc != nullptr && hud != nullptr && !gc->IsLevelFinished()) {
    engine_.time().SetTimeScale(0);
    hud->ShowLevelCompletedMsgPanel(gc->CurrentLevel(), gc->HitsMode());
  }
}

}  // namespace vx
