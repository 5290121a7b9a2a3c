/*
 * Builds a replay in memory while a level is played and writes it out when the level is won. Arm
 * opens the replay and hooks the input system, whose callback brings each frame to AddFrame, while
 * OnEndFrame adds pose digests at intervals. Finish completes the replay, saves it and compares it
 * with the best one on disk. A recording ends through Drop, won or not, which takes the hook off
 * again.
 */
#include "play/replay/replay_recorder.h"

#include <string>

#include "catalogue/level_item.h"
#include "flow/game_manager.h"
#include "flow/user_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/app_folders.h"
#include "play/game_controller.h"
#include "play/replay/replay_file.h"
#include "play/table_seed.h"

namespace vx {

ReplayRecorder::ReplayRecorder(Engine& engine)
    : engine_(engine),
      table_(GameController::OnTableCreatedEvent, [this] { Arm(); }),
      completed_(GameManager::OnLevelCompletedEvent, [this] { Finish(); }),
      restarted_(GameManager::OnGameLevelRestartedEvent, [this] { Drop(); }),
      abandoned_(GameManager::OnLevelAbandonedEvent, [this] { Drop(); }) {}

// Only the engine's end destroys it, when no frame runs any more to call the recorder, and the
// other systems may be gone already: it touches none of them.
ReplayRecorder::~ReplayRecorder() = default;

// Switching off discards a recording under way; switching on starts nothing until the next table
// is created, because only Arm opens a replay.
void ReplayRecorder::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) Drop();
}

std::filesystem::path ReplayRecorder::Folder() { return AppFolders::Data() / "Replays"; }
std::filesystem::path ReplayRecorder::LastPlayFile() { return Folder() / "Last.vxreplay"; }
std::filesystem::path ReplayRecorder::BestPlayFile(int level) {
  return Folder() / ("Best-" + std::to_string(level) + ".vxreplay");
}

void ReplayRecorder::Arm() {
  Drop();
  GameManager* game = GameManager::Instance();
  LevelItem* level = game ? game->CurrentLevel() : nullptr;
  if (!enabled_ || level == nullptr) return;
  replay_ = std::make_unique<Replay>();
  replay_->level = level->UniqueNum();
  replay_->table = Replay::TableDigest(level->World(), level->Episode(), level->SeqNumber());
  replay_->seed = TableSeed::Current();
  Input& input = engine_.System<Input>();
  replay_->screenWidth = input.screenWidth();
  replay_->screenHeight = input.screenHeight();
  // In the middle of the frame, after its physics steps: the player restores this clock at the
  // same point, so that the setup's wait, scheduled next, falls due at the same instant.
  replay_->clock = engine_.time().clock();
  started_ = true;
  input.SetRecorder([this](double seconds, const std::vector<InputEvent>& events) { AddFrame(seconds, events); });
}

void ReplayRecorder::OnEndFrame() {
  if (!replay_) return;
  // The second test keeps a frame end that brought no new input frame from adding its checkpoint
  // twice: with twice kCheckpointFrames frames held, a digest goes in only while fewer than 2 are
  // stored.
  if (!replay_->frames.empty() && replay_->frames.size() % Replay::kCheckpointFrames == 0 &&
      replay_->checkpoints.size() < replay_->frames.size() / Replay::kCheckpointFrames)
    replay_->checkpoints.push_back(Replay::PoseDigest(engine_));
}

void ReplayRecorder::AddFrame(double seconds, const std::vector<InputEvent>& events) {
  if (!replay_) return;
  if (replay_->frames.size() >= ReplayFile::kMaxFrames) {
    Log::Warning("replay: the level has run longer than a replay holds; this play is not recorded");
    Drop();
    return;
  }
  replay_->frames.push_back({seconds, events});
}

void ReplayRecorder::Finish() {
  if (!replay_ || !started_) return;
  GameManager* game = GameManager::Instance();
  LevelItem* level = game ? game->CurrentLevel() : nullptr;
  if (level == nullptr || level->UniqueNum() != replay_->level) {
    Drop();
    return;
  }
  replay_->score = level->Score();
  replay_->stars = level->Stars();
  replay_->tries = level->Tries();
  replay_->hits = level->Hits();
  replay_->finalPoses = Replay::PoseDigest(engine_);
  // Moved out before Drop, which destroys what replay_ holds; the saving below works from `done`
  // alone.
  Replay done = std::move(*replay_);
  Drop();

  ReplayFile::Save(LastPlayFile(), done);
  const std::filesystem::path best = BestPlayFile(done.level);
  std::string error;
  std::optional<Replay> kept;
  if (std::filesystem::exists(std::filesystem::symlink_status(best))) kept = ReplayFile::Load(best, error, true);
  // A kept file that does not load, or whose table digest differs, gives way whatever its score.
  // Otherwise 900 points with 3 stars replace 900 with 2, while an equal result leaves the older
  // play in place.
  const bool better = !kept || kept->table != done.table || done.score > kept->score ||
                      (done.score == kept->score && done.stars > kept->stars);
  if (better) {
    ReplayFile::Save(best, done);
    // The level's result went up just before (GameManager::LevelCompleted): its play follows.
    if (UserSession* session = UserSession::Get())
      session->SaveBestPlay(level->World(), level->Episode(), level->Number(), done.score, done.stars,
                            ReplayFile::kVersion, ReplayFile::Encode(done));
  }
  last_ = std::move(done);
}

// started_ tells whether the hook is set, so a call with nothing recorded leaves the input system
// alone.
void ReplayRecorder::Drop() {
  if (started_) engine_.System<Input>().SetRecorder({});
  replay_.reset();
  started_ = false;
}

}  // namespace vx
