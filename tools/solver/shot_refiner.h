#pragma once
// Finds how forgiving a shot is and moves it to the middle of its winning window. A shot is
// played after the shots before it, from the table's start, with its aim point moved sideways
// (across the line from the ball) or along that line (the swipe's strength), its force slider
// moved (a direct shot) or its release moved in time (on tables that move). The window is the
// run of such changes around the shot that still do its job; the middle of it is the shot a
// person hits most often. The model's hands (PlayerModel) then measure its success share.
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/level_definition.h"
#include "solver/player_model.h"
#include "solver/table_sim.h"

namespace vx::solver {

/// What a shot must do.
enum class ShotJob { TakeHole, OpenSwitch };

/// How forgiving a shot is.
struct ShotWindow {
  float sideways = 0;   ///< width of the winning run of aim points across the line, table units
  float strength = 0;   ///< width of the winning run of strengths, a share of the shot's strength
  int timing = 0;       ///< width of the winning run of release steps (tables that move), steps
  float success = 0;    ///< share of the model's hands that do the job
  float wrong = 0;      ///< share of them that put a ball in a wrong hole
  /// What the search maximises: successes, a wrong ball weighing twice a miss.
  float Merit() const { return success - 2 * wrong; }
};

class ShotRefiner {
 public:
  /// Samples of the model's hands a shot's success share is measured with.
  static constexpr int kSamples = 16;

  ShotRefiner(TableSim& sim, int level, LevelDefinition def, std::optional<std::uint32_t> seed, bool moving,
              ModelHands hands = {})
      : sim_(sim), level_(level), def_(def), seed_(seed), moving_(moving), hands_(hands) {}

  /// The shot played after `before` with the hand: whether it does its job (and no wrong ball,
  /// before the clock); `wrong` tells a wrong ball apart from a miss.
  bool Works(const std::vector<Shot>& before, const Shot& shot, ShotJob job, const Hand& hand = {},
             bool* wrong = nullptr);
  /// The shot moved to the middle of its window (time, then across, along and across again),
  /// with the window and the model's success share there. The shot must work as given.
  std::pair<Shot, ShotWindow> Centre(const std::vector<Shot>& before, const Shot& shot, ShotJob job);
  /// The window and success share of a shot as it stands.
  ShotWindow Measure(const std::vector<Shot>& before, const Shot& shot, ShotJob job);
  /// The holes a shot of job TakeHole may take (TableController::AllHoles order); empty: any.
  void SetTargets(std::vector<bool> targets) { targets_ = std::move(targets); }
  long Trials() const { return trials_; }

 private:
  /// The run of offsets i * step (i from -limit to limit) around 0 that work, as [low, high].
  template <typename Make>
  std::pair<int, int> Run(const std::vector<Shot>& before, ShotJob job, int limit, Make make);
  void Success(const std::vector<Shot>& before, const Shot& shot, ShotJob job, ShotWindow& w);

  TableSim& sim_;
  int level_;
  LevelDefinition def_;
  std::optional<std::uint32_t> seed_;
  bool moving_;
  ModelHands hands_;
  std::vector<bool> targets_;
  long trials_ = 0;
};

}  // namespace vx::solver
