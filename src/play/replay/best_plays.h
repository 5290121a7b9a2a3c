#pragma once
// Best plays downloaded from the game server (the podium's Watch and Race): the replay file is
// checked against this build (its format, the level in this catalogue, the level's table digest)
// before anything plays, so a play recorded by another build of the game gets a clear message
// instead of a wrong play; then it is watched (ReplayWatch, with the friend's name on its
// controls) or raced (GhostRace). It is the BestPlayViewer while it exists.
#include <optional>
#include <string>

#include "flow/best_play_viewer.h"
#include "platform/core/engine_system.h"

namespace vx {

struct Replay;

class BestPlays : public EngineSystem, public BestPlayViewer {
 public:
  explicit BestPlays(Engine& engine);
  ~BestPlays() override;

  bool PlayBestPlay(const std::string& replay, const std::string& who, Mode mode, std::string& error) override;

  /// The replay in `bytes` when this build can play it; otherwise nullopt with a sentence for the
  /// player, in the player's language, in `error`.
  static std::optional<Replay> Playable(const std::string& bytes, std::string& error);

 private:
  Engine& engine_;
};

}  // namespace vx
