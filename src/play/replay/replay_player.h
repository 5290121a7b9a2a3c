#pragma once
// Plays a replay back through the whole game: boots to the main menu, opens the level, and once
// its table is created puts the clock where the recording began and feeds every recorded frame
// (its duration and its input events) to the engine, checking the bodies' poses at every
// checkpoint and the result at the end. The movers start from the recorded seed; the seed setting
// before the replay is restored when the player goes. In a fresh engine (its data folder a scratch
// one, where the level's result is stored like any other), or in the running game (ReplayWatch).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/event_list.h"
#include "play/replay/replay.h"

namespace vx {

class Engine;

class ReplayPlayer {
 public:
  enum class Outcome { Running, Reproduced, Diverged, Failed };

  /// FreshGame: a new engine, booted here, with a scratch data folder. RunningGame: the game the
  /// player plays, at the level's completed dialog (a watched replay stores nothing: see
  /// GameManager::SetWatchingReplay); the level is loaded again at once.
  enum class Start { FreshGame, RunningGame };
  ReplayPlayer(Engine& engine, Replay replay, Start start = Start::FreshGame);
  ~ReplayPlayer();

  /// Call between frames: feeds the next frame's recorded events and answers how long that frame
  /// lasts (the caller runs it), or nullopt once the replay is over.
  std::optional<double> NextFrame();

  /// The game ended before the replay did (the replay's back key quit it, or the window was
  /// closed): a replay still running then fails with a sentence that says which, never a blank.
  void GameEnded();

  Outcome outcome() const { return outcome_; }
  /// What happened, in a sentence (why it failed, where it diverged).
  const std::string& message() const { return message_; }
  /// Recorded frames played so far.
  size_t framesPlayed() const { return next_; }
  const Replay& replay() const { return replay_; }
  /// The level's result as this playback reached it (score, stars, tries, hits).
  std::int32_t score() const { return score_; }
  std::int32_t stars() const { return stars_; }
  std::int32_t tries() const { return tries_; }
  std::int32_t hits() const { return hits_; }

  /// Frames of the start-up and the level's loading, before the recorded ones.
  static constexpr double kBootFrameSeconds = 1.0 / 60.0;

 private:
  enum class Phase { Booting, Loading, Ready, Playing, Done };
  void Fail(std::string why);
  void Diverge(std::string why);
  void OnCompleted();

  Engine& engine_;
  Replay replay_;
  Start start_;
  Phase phase_ = Phase::Booting;
  Outcome outcome_ = Outcome::Running;
  std::string message_;
  size_t next_ = 0;
  int waited_frames_ = 0;
  bool completed_ = false;
  bool fed_back_key_ = false;  // the last frame fed held a back-key press
  std::int32_t score_ = 0, stars_ = 0, tries_ = 0, hits_ = 0;
  Subscription table_, setup_, completed_sub_, watched_sub_;
  std::optional<std::uint32_t> previous_seed_;  // the movers' seed setting, given back at the end
  std::optional<std::pair<int, int>> previous_screen_;  // the player's screen, given back at the end
};

}  // namespace vx
