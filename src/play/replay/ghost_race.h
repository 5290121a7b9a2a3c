#pragma once
// Racing a best play (a friend's, or the player's own): the level is played with the recorded
// play beside it as translucent ghost balls. The ghost's physics never meets the player's: the
// recorded play first runs through the game undrawn (a watch that nobody sees: nothing stored,
// uploaded or charged), and its balls' poses and holes done are traced at every frame, against the
// level's clock from the table's creation; then the level loads for the player, and every frame
// the ghost shows the traced frame of the player's level time. Ghost balls are drawn only (no
// collider, no body): they cannot touch the player's table, and the rules never see them. The
// overlay "Prefabs/UI/GhostRaceHud" shows the player's holes done beside the ghost's.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Material;
class ReplayPlayer;
class Text;
struct Replay;

class GhostRace : public EngineSystem {
 public:
  enum class Phase { Off, Tracing, Racing };
  struct GhostBall {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::string material;
  };
  /// One traced frame: the level time it ends at (seconds since the table's creation), the holes
  /// done and the balls on the table.
  struct TraceFrame {
    double time = 0;
    int holesDone = 0;
    std::vector<GhostBall> balls;
  };
  static constexpr float kGhostAlpha = 0.4f;
  static constexpr std::string_view kHudPrefab = "Prefabs/UI/GhostRaceHud";

  explicit GhostRace(Engine& engine);
  ~GhostRace() override;

  /// Starts a race against `replay` (checked against this build) of `who`; false (with a log line)
  /// when no game runs, or a watch or a race is on, or the replay does not start at its table.
  bool Start(const Replay& replay, const std::string& who);
  /// Ends the race: the ghosts go, the level plays on alone.
  void Stop();

  Phase phase() const { return phase_; }
  /// Racing, and the player's table is there: the ghosts follow its clock.
  bool onTable() const { return phase_ == Phase::Racing && begun_; }
  const std::string& who() const { return who_; }
  const std::vector<TraceFrame>& trace() const { return trace_; }
  /// The traced frame shown at `seconds` of level time: the last one ending at or before it.
  size_t FrameAt(double seconds) const;
  /// While racing: the player's level time, the traced frame shown, the ghost's holes done.
  double raceTime() const { return race_time_; }
  size_t shownFrame() const { return shown_; }
  int ghostHoles() const;
  /// The ghost balls drawn (active ones show a traced ball).
  std::vector<GameObject*> Ghosts() const;

  void OnLateUpdate() override;

 private:
  std::optional<double> NextFrame();
  void Trace();
  void BeginRacing();
  void PlaceGhosts();
  void ShowHud();
  std::shared_ptr<Material> GhostMaterial(const std::string& ball_material);

  Engine& engine_;
  Phase phase_ = Phase::Off;
  std::string who_;
  int level_ = 0;
  double origin_ = 0;
  bool table_seen_ = false;
  bool begun_ = false;  ///< racing: the player's table is there and the ghosts follow it
  std::unique_ptr<ReplayPlayer> player_;
  std::vector<TraceFrame> trace_;
  double race_time_ = 0;
  size_t shown_ = 0;
  std::vector<Ref<GameObject>> ghosts_;
  Ref<GameObject> hud_;
  Ref<Text> hud_text_;
  std::vector<std::pair<std::string, std::shared_ptr<Material>>> materials_;
  Subscription table_, release_, ready_, loading_, menu_;
};

}  // namespace vx
