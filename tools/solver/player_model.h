#pragma once
// The player model: a level's stored win played as a person plays it, with hands that cannot
// repeat a swipe to the pixel. Every swipe's release point lands 3% of the swipe's length away
// from the stored one, in a uniformly random direction; every release comes up to 0.1 s early or
// late. A shot that misses its hole is shot again, with new noise, while a ball of its colour is
// left; only then does the player go on. A trial is one such play from the table's start, in the
// game's own table (TableSim); the human win rate is the share of trials that clear the table.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/level_definition.h"
#include "solver/table_sim.h"

namespace vx::solver {

/// The model's hands.
struct ModelHands {
  float spread = 0.03f;  ///< release point off by this share of the swipe's length
  int timing = 5;        ///< release up to this many physics steps (0.1 s) early or late
};

/// One stored shot as the model player reads it, found by playing the stored win exactly.
struct PlannedShot {
  Shot shot;
  int wait = 0;          ///< steps from the moment the ball could be shot to the release
  int target = -1;       ///< the hole it took (TableController::AllHoles order); -1: a switch shot
  int opens = -1;        ///< the switch it turned on (a switch shot), else -1
  int needs = -1;        ///< the plan index of the switch shot whose wall must be open first, else -1
};

/// One play of a level.
struct TrialResult {
  bool cleared = false;     ///< every hole hit before the clock ran out
  bool won = false;         ///< the game's verdict (MaxHits: also any hit at the time-out)
  int tries = 0;            ///< shots made
  int hits = 0;             ///< holes hit
  int stars = 0;            ///< 0 when not won
  int score = 0;
  float seconds_left = 0;   ///< on the clock at the last hole (timed levels that were cleared)
  int end_step = 0;         ///< the physics step of the last hole, or where the play stopped
  bool wrong_ball = false;  ///< lost to a ball in a hole of another colour
  bool clock = false;       ///< the clock ran out with holes open and balls left
};

class PlayerModel {
 public:
  static constexpr int kStepsPerSecond = 50;

  PlayerModel(TableSim& sim, int level, LevelDefinition definition, ModelHands hands = {})
      : sim_(sim), level_(level), def_(definition), hands_(hands) {}

  /// Plays the stored shots exactly and reads what each one did; nullopt (and why) when they do
  /// not win the level.
  std::optional<std::vector<PlannedShot>> Plan(const std::vector<Shot>& shots, std::optional<std::uint32_t> seed,
                                               std::string& why);
  /// One trial of the plan with the model's hands (no noise when `rng` is null).
  TrialResult Trial(const std::vector<PlannedShot>& plan, std::optional<std::uint32_t> seed, std::mt19937* rng);
  /// Stars and score of a play that took `tries` shots and `hits` holes, ending at `end_step`
  /// with `remaining` balls, as the play controller counts them.
  TrialResult Score(TrialResult r, int remaining, int colours) const;

 private:
  bool Attempt(const PlannedShot& p, int step, std::mt19937* rng, TrialResult& r, std::vector<bool>& hit);
  int Limit() const { return def_.IsTimed() ? def_.time * kStepsPerSecond : 1 << 30; }

  TableSim& sim_;
  int level_;
  LevelDefinition def_;
  ModelHands hands_;
};

}  // namespace vx::solver
