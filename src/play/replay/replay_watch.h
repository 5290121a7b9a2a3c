#pragma once
// Watching the last play again from the level-completed dialog: the level is loaded once more in
// the running game and the recorded frames are fed to it (ReplayPlayer, RunningGame), each frame
// taking its recorded duration (Engine::SetFrameSource) while the device's own touches and keys
// are muted. Nothing of the watched win is stored; at its end the completed dialog shows the
// player's result as it was. It is the LevelWatch of the completed dialog while it exists.
// The frames before the first shot (the help pages, the player's wait) go by undrawn, and later
// ones are drawn one in `speed` (1, 2 or 4): the same frames, sooner. Its controls
// (Prefabs/UI/ReplayControls, ReplayControls) say it is a replay and offer the speeds and Stop;
// any watch started with Start shows them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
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
  /// Starts watching a best play downloaded from the game server, of `who` (the friend's name on
  /// the controls), from wherever the game is (the level is loaded at once); false (with a log
  /// line) when no game runs or a watch is already on. The replay was checked (BestPlays).
  bool StartBestPlay(const Replay& replay, const std::string& who);
  /// Whose play is watched: empty for the player's own, else the friend's name.
  const std::string& who() const { return who_; }
  bool HasLastPlayOf(int levelUnique) const override;
  /// Starts watching the recorder's last play.
  bool WatchLastPlay() override;
  /// The player's best play of the level (ReplayRecorder::BestPlayFile) is kept.
  bool HasBestPlayOf(int levelUnique) const override;
  /// Races the player's best play of the level (GhostRace), labelled "Your best".
  bool RaceBestPlay(int levelUnique) override;
  bool IsWatching() const { return player_ != nullptr; }
  /// The speeds a watch plays at: one recorded frame drawn in 1, 2 or 4.
  static constexpr int kSpeeds[] = {1, 2, 4};
  static constexpr std::string_view kControlsPrefab = "Prefabs/UI/ReplayControls";
  /// While the frames before the first shot go by, one in this many is drawn, so that the window
  /// shows the watch under way (the others run as fast as the machine goes).
  static constexpr int kSkipDrawEvery = 30;
  void SetSpeed(int speed);
  int speed() const { return speed_; }
  /// True while the frames before the first shot go by undrawn.
  bool skipping() const { return skipping_; }
  /// Ends the watch before the next frame: the level is frozen where it got to and the completed
  /// dialog comes back with the player's result.
  void Stop();
  /// The last watch was ended by Stop.
  bool stopped() const { return stopped_; }
  /// How the last watch ended (Running until one has), and why, in a sentence.
  ReplayPlayer::Outcome outcome() const { return outcome_; }
  const std::string& message() const { return message_; }

 private:
  bool Begin(const Replay& replay, std::string who);
  std::optional<double> NextFrame();
  void Pace();
  void Finish();
  void ShowControls(bool on);

  Engine& engine_;
  std::unique_ptr<ReplayPlayer> player_;
  int speed_ = 1;
  bool skipping_ = false, stop_requested_ = false, stopped_ = false;
  int undrawn_ = 0;
  Subscription shot_, release_loading_, release_menu_, release_setup_;
  Ref<GameObject> controls_;
  ReplayPlayer::Outcome outcome_ = ReplayPlayer::Outcome::Running;
  std::string message_;
  std::string who_;
};

}  // namespace vx
