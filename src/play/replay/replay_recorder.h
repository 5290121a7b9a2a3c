#pragma once
// Records every level from the moment its table is created: the level, the movers' seed, the
// clock, and each frame's duration and input events. A won level's replay is kept as the last
// play, and as the level's best play when it scored more than the best kept so far (or as much
// with more stars), which then goes up to the game server (UserSession::SaveBestPlay). Restarts
// and abandons drop it.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "play/replay/replay.h"

namespace vx {

class ReplayRecorder : public EngineSystem {
 public:
  explicit ReplayRecorder(Engine& engine);
  ~ReplayRecorder() override;

  /// Off while a replay plays (the replay must not record itself).
  void SetEnabled(bool on);
  bool recording() const { return replay_ != nullptr && started_; }

  /// Where the replays are kept: <data folder>/Replays.
  static std::filesystem::path Folder();
  static std::filesystem::path LastPlayFile();
  static std::filesystem::path BestPlayFile(int level);
  /// The last won level's replay, kept in memory too (the completed dialog and the tests).
  const std::optional<Replay>& lastPlay() const { return last_; }

  void OnEndFrame() override;

 private:
  void Arm();
  void Finish();
  void Drop();
  void AddFrame(double seconds, const std::vector<InputEvent>& events);

  Engine& engine_;
  bool enabled_ = true;
  bool started_ = false;
  std::unique_ptr<Replay> replay_;
  std::optional<Replay> last_;
  Subscription table_, completed_, restarted_, abandoned_;
};

}  // namespace vx
