#pragma once
// Searches a level's win shot by shot with inputs a player can make, and keeps for every shot the
// most forgiving one it finds. For the ball in hand and each open hole it may take, it tries
// swipes toward the hole (straight, or banked off a side rail) turned and lengthened around a
// first guess, at a few force-slider positions, and direct shots at every tenth of the slider; on
// tables that move, also after waiting. Of the shots that work it takes a few of different kinds
// (each hole, straight or banked, force), moves each to the middle of its winning window
// (ShotRefiner) and keeps the one the model's hands make most often. A hole behind a switch's
// closed wall waits for a shot at the switch, kept with the shot that takes a hole through the
// open wall after it. When no shot works, the search goes back a shot and takes the next best.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/level_definition.h"
#include "solver/shot_refiner.h"
#include "solver/table_sim.h"

namespace vx::solver {

struct SearchSettings {
  long max_trials = 60000;  ///< plays of the table, all in all, before the search gives up
  int aim_steps = 50;       ///< a person's pause before each shot (1 s), beyond the ball's 1 s
  int options = 6;          ///< working shots of different kinds refined at each shot
  ModelHands hands;
};

struct FoundShot {
  Shot shot;
  ShotJob job = ShotJob::TakeHole;
  ShotWindow window;
};

struct SearchResult {
  bool won = false;
  std::vector<FoundShot> shots;
  long trials = 0;
  std::string why;
};

class LevelSearch {
 public:
  LevelSearch(TableSim& sim, int level, LevelDefinition def, std::optional<std::uint32_t> seed, SearchSettings s);
  SearchResult Solve();

  /// Whether the table has parts that move by themselves (movers, spinners, circular movers,
  /// barriers): shots there are also tried after waits, and their timing has a window.
  static bool IsMoving(TableSim& sim);

 private:
  struct Hole {
    ColorEnum color;
    float x, z;
  };
  struct Candidate {
    Shot shot;
    int hole = -1;       // the hole aimed at; -1 a switch, -2 a direct shot, -10 - e helper e
    int kind = 0;        // 0 straight, 1 bank left, 2 bank right, 3 direct, 4 switch, 5 at a helper
    ShotJob job = ShotJob::TakeHole;
  };
  /// A choice at one shot: one shot, or a switch shot and the shot through its open wall.
  struct Option {
    std::vector<FoundShot> shots;
    float merit = 0;
    float far = 0;  // the farthest hole's z among those it aims at (far holes first on a tie)
  };

  std::vector<Shot> Plain(const std::vector<FoundShot>& shots) const;
  /// Plays the shots from the table's start; false when one of them no longer plays.
  bool Replay(const std::vector<Shot>& shots);
  std::vector<Option> Options(const std::vector<FoundShot>& done);
  std::optional<FoundShot> FollowUp(const std::vector<Shot>& before);
  /// The shot does its job with the touches at full precision and to a tenth of a pixel too.
  bool HoldsToTheLastBit(const std::vector<Shot>& before, const Shot& shot, ShotJob job);
  std::vector<Candidate> Candidates(const std::vector<bool>& open, int base, bool with_switches) const;
  std::vector<ColorEnum> Colours(const std::vector<bool>& open) const;
  std::vector<bool> Targets(ColorEnum color, const std::vector<bool>& open) const;
  bool BehindClosedWall(const Hole& h) const;
  bool TimeUp() const;
  bool OutOfTrials() const { return refiner_.Trials() > settings_.max_trials; }

  TableSim& sim_;
  int level_;
  LevelDefinition def_;
  std::optional<std::uint32_t> seed_;
  SearchSettings settings_;
  ShotRefiner refiner_;
  std::vector<Hole> holes_;
  std::vector<Hole> helpers_;  // arrows, spin pads and slowers: their colour and place
  bool moving_ = false;
};

}  // namespace vx::solver
