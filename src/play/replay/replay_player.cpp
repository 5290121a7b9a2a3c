#include "play/replay/replay_player.h"

#include <sstream>

#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "play/game_controller.h"
#include "play/replay/replay_recorder.h"
#include "play/table_seed.h"

namespace vx {
namespace {
constexpr int kBootFrames = 60 * 30;   // the start-up waits at most 5 s for the server
constexpr int kLoadFrames = 60 * 20;
constexpr int kSettleFrames = 30;      // the main menu shown a moment, as a player would see it

std::string At(size_t frame, const Replay& replay) {
  double seconds = 0;
  for (size_t i = 0; i < frame && i < replay.frames.size(); ++i) seconds += replay.frames[i].seconds;
  std::ostringstream out;
  out.precision(2);
  out << std::fixed << "frame " << frame << " (" << seconds << " s into the level)";
  return out.str();
}
}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engine, Replay replay, Start start)
    : engine_(engine),
      replay_(std::move(replay)),
      start_(start),
      table_(GameController::OnTableCreatedEvent,
             [this] {
               // Where the recording began, in the middle of this frame (format 2).
               if (phase_ != Phase::Loading || !replay_.startsAtTable) return;
               engine_.RestoreClock(replay_.clock);
               phase_ = Phase::Playing;
             }),
      setup_(GameManager::OnLevelSetupCompletedEvent,
             [this] {
               if (phase_ == Phase::Loading && !replay_.startsAtTable) phase_ = Phase::Ready;
             }),
      completed_sub_(GameManager::OnLevelCompletedEvent, [this] { OnCompleted(); }),
      watched_sub_(GameManager::OnWatchedLevelCompletedEvent, [this] { OnCompleted(); }),
      previous_seed_(TableSeed::Fixed()) {
  engine_.System<ReplayRecorder>().SetEnabled(false);
  // The recorded touches are pixels of the recorded screen, and where they land on the table
  // depends on its size: a play recorded on another screen (a friend's phone, a window resized
  // since) plays on the recorded one, and the player's own comes back at the end.
  Input& input = engine_.System<Input>();
  if (start_ == Start::RunningGame &&
      (input.screenWidth() != replay_.screenWidth || input.screenHeight() != replay_.screenHeight))
    previous_screen_ = std::make_pair(input.screenWidth(), input.screenHeight());
  if (start_ == Start::FreshGame || previous_screen_) input.FeedScreen(replay_.screenWidth, replay_.screenHeight);
}

ReplayPlayer::~ReplayPlayer() {
  TableSeed::SetFixed(previous_seed_);
  if (previous_screen_) engine_.System<Input>().FeedScreen(previous_screen_->first, previous_screen_->second);
}

void ReplayPlayer::Fail(std::string why) {
  outcome_ = Outcome::Failed;
  message_ = std::move(why);
  phase_ = Phase::Done;
}

void ReplayPlayer::Diverge(std::string why) {
  if (outcome_ != Outcome::Running) return;
  outcome_ = Outcome::Diverged;
  message_ = std::move(why);
  if (!replay_.seed)
    message_ += " (the replay comes from an older version of the game, which did not keep where the moving "
                "elements start)";
}

std::optional<double> ReplayPlayer::NextFrame() {
  switch (phase_) {
    case Phase::Booting: {
      GameManager* game = GameManager::Instance();
      if (start_ == Start::RunningGame) {
        if (game == nullptr || !game->IsGameInitialized()) {
          Fail("no game is running to play the replay in");
          return std::nullopt;
        }
      } else {
        if (game == nullptr || !game->IsGameInitialized()) {
          if (++waited_frames_ > kBootFrames) Fail("the game did not reach its main menu");
          return phase_ == Phase::Done ? std::nullopt : std::optional<double>(kBootFrameSeconds);
        }
        if (waited_frames_ >= 0) waited_frames_ = -kSettleFrames;
        if (++waited_frames_ < 0) return kBootFrameSeconds;
      }
      LevelItem* level = game->WorldsList().FindLevel(replay_.level);
      if (level == nullptr) {
        Fail("the replay is of level " + std::to_string(replay_.level) + ", which this game does not have");
        return std::nullopt;
      }
      if (Replay::TableDigest(level->World(), level->Episode(), level->SeqNumber()) != replay_.table) {
        Fail("the replay was recorded on another version of level " + std::to_string(replay_.level) +
             "'s table; it cannot be played on this one");
        return std::nullopt;
      }
      // The scratch profile opens the level, as the player's own progress did (the running
      // game's player has it open: it was just won).
      if (start_ == Start::FreshGame) {
        if (StoreManager* store = StoreManager::Instance()) store->UpdateLastUnlocked(replay_.level);
        game->WorldsList().SetProgressFromStore(replay_.level);
      }
      // Format 1 kept no seed: the movers start as the setting has them, and may diverge.
      if (replay_.seed) TableSeed::SetFixed(*replay_.seed);
      phase_ = Phase::Loading;
      waited_frames_ = 0;
      game->LoadLevel(level);
      return kBootFrameSeconds;
    }
    case Phase::Loading:
      if (++waited_frames_ > kLoadFrames) {
        Fail("level " + std::to_string(replay_.level) + " did not load");
        return std::nullopt;
      }
      return kBootFrameSeconds;
    case Phase::Ready:
      // Format 1: between frames, at the end of the one in which the level was set up.
      engine_.RestoreClock(replay_.clock);
      phase_ = Phase::Playing;
      [[fallthrough]];
    case Phase::Playing: {
      // Gone another way in a fresh game: the rest would be another play, and the longest replay a
      // file can hold would take minutes to say so.
      if (start_ == Start::FreshGame && outcome_ == Outcome::Diverged) {
        phase_ = Phase::Done;
        return std::nullopt;
      }
      if (next_ > 0 && next_ % Replay::kCheckpointFrames == 0) {
        const size_t index = next_ / Replay::kCheckpointFrames - 1;
        if (index < replay_.checkpoints.size() && replay_.checkpoints[index] != Replay::PoseDigest(engine_))
          Diverge("the bodies left their recorded paths by " + At(next_, replay_));
      }
      if (next_ >= replay_.frames.size()) {
        phase_ = Phase::Done;
        if (!completed_) Diverge("the recorded frames ran out before the level was won");
        else if (outcome_ == Outcome::Running) outcome_ = Outcome::Reproduced;
        if (message_.empty() && outcome_ == Outcome::Reproduced)
          message_ = "level " + std::to_string(replay_.level) + " won again, bit for bit, in " +
                     std::to_string(replay_.frames.size()) + " frames";
        return std::nullopt;
      }
      Input& input = engine_.System<Input>();
      const ReplayFrame& frame = replay_.frames[next_++];
      fed_back_key_ = false;
      for (const InputEvent& e : frame.events) {
        input.Feed(e);
        fed_back_key_ = fed_back_key_ || e.kind == InputEvent::Kind::Back;
      }
      return frame.seconds;
    }
    case Phase::Done:
      return std::nullopt;
  }
  return std::nullopt;
}

void ReplayPlayer::GameEnded() {
  if (outcome_ != Outcome::Running) return;
  if (completed_ && next_ == replay_.frames.size()) {
    NextFrame();  // the last frame was played: the usual end settles the outcome
    if (outcome_ != Outcome::Running) return;
  }
  if (fed_back_key_)
    Fail("the replay presses the back key at " + At(next_, replay_) +
         ", which quits the game: a recorded play cannot hold one before its end");
  else
    Fail("the game was closed at " + At(next_, replay_) + ", before the replay ended");
}

void ReplayPlayer::OnCompleted() {
  if (phase_ != Phase::Playing || completed_) return;
  completed_ = true;
  if (GameManager* game = GameManager::Instance(); game && game->IsWatchingReplay()) {
    const GameManager::WatchedLevelResult& result = game->WatchedResult();
    score_ = result.score;
    stars_ = result.stars;
    tries_ = result.tries;
    hits_ = result.hits;
  } else if (game && game->CurrentLevel()) {
    const LevelItem& level = *game->CurrentLevel();
    score_ = level.Score();
    stars_ = level.Stars();
    tries_ = level.Tries();
    hits_ = level.Hits();
  }
  if (next_ != replay_.frames.size())
    Diverge("the level was won at " + At(next_, replay_) + ", not at the recorded end (" +
            At(replay_.frames.size(), replay_) + ")");
  else if (Replay::PoseDigest(engine_) != replay_.finalPoses)
    Diverge("the level was won, but the bodies' final poses differ from the recording");
  else if (score_ != replay_.score || stars_ != replay_.stars || tries_ != replay_.tries || hits_ != replay_.hits)
    Diverge("the level was won with another result (score " + std::to_string(score_) + ", recorded " +
            std::to_string(replay_.score) + ")");
}

}  // namespace vx
