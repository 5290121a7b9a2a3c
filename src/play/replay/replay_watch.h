#pragma once
// Watching the last play again from the level-completed dialog: the level is loaded once more in
// the running game and the recorded frames are fed to it (ReplayPlayer, RunningGame), each frame
// taking its recorded duration (Engine::SetFrameSource) while the device's own touches and keys
// are muted. Nothing of the watched win is stored; at its end the completed dialog shows the
// player's result as it was. It is the LevelWatch of the completed dialog while it exists.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine_system.h"
#include "play/level_watch.h"
#include "play/replay/replay_player.h"

namespace vx {

struct Replay;

class ReplayWatch : public EngineSystem, public LevelWatch {
 public:
  explicit ReplayWatch(Engine& engine);
  ~ReplayWatch() override;

  /// Starts watching the replay, a play of the current level; false (with a log line) when no
  /// game runs, the replay is of another level or a watch is already on.
  bool Start(const Replay& replay);
  bool HasLastPlayOf(int levelUnique) const override;
  /// Starts watching the recorder's last play.
  bool WatchLastPlay() override;
  bool IsWatching() const { return player_ != nullptr; }
  /// How the last watch ended (Running until one has), and why, in a sentence.
  ReplayPlayer::Outcome outcome() const { return outcome_; }
  const std::string& message() const { return message_; }

 private:
  std::optional<double> NextFrame();
  void Finish();

  Engine& engine_;
  std::unique_ptr<ReplayPlayer> player_;
  ReplayPlayer::Outcome outcome_ = ReplayPlayer::Outcome::Running;
  std::string message_;
};

}  // namespace vx
