#pragma once
// A level's table on the real physics without the menus and dialogs: the table resource with its
// elements, the game's ball controller (swipes are real touches through its aiming plane) and
// the floor. The solver plays shots here; every shot is one a player can make: a swipe from the
// waiting ball that the ball controller accepts, or the direct-shot button, at a force the HUD's
// slider can be set to.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/core/engine.h"
#include "play/color_enum.h"

namespace vx {

class BallController;
class TableController;

namespace solver {

/// One player input: the ball's colour, a swipe toward table point (x, z) or the direct-shot
/// button, the force slider's position, and the physics step (counted from the table's start) of
/// the frame in which the finger leaves the screen (or the button is pressed).
struct Shot {
  ColorEnum color = ColorEnum::Blue;
  bool direct = false;
  float x = 0, z = 0;
  float force = 1.5f;
  int step = 0;
};

/// A player's hand on one swipe: the release point lands `spread` x the swipe's screen length
/// away from where it was meant to, in the direction `angle` (radians, on the screen).
struct Hand {
  float spread = 0;
  float angle = 0;
};

/// What one shot did.
struct Outcome {
  bool played = false;      // the input was accepted (a swipe that reaches, a ball of that colour)
  int holes = 0;            // holes newly hit
  std::vector<int> hit;     // which (indices into TableController::AllHoles)
  bool wrong = false;       // a wrong ball
  bool switched = false;    // a switch was turned on
  int settled_step = 0;     // when the table came to rest, a hole took a ball or 9 s passed
};

class TableSim {
 public:
  /// The force slider's range (as the HUD sets it) and the ball controller's scene value.
  static constexpr float kSliderMin = 0.5f, kSliderMax = 3.5f, kSceneForce = 1.5f;
  /// Steps from a shot until the next ball waits (the play controller's 1 s).
  static constexpr int kNextBallSteps = 50;

  TableSim();
  ~TableSim();

  /// Sets up table N afresh (the movers' start points from `seed`, or the clock); false when the
  /// table resource cannot be made.
  bool Start(int level, std::optional<std::uint32_t> seed);
  /// Static element kinds ("arrow", "slower", "pad", "blackhole") taken off every table Start
  /// makes from now on: what a level is without them.
  void SetWithout(std::vector<std::string> kinds) { without_ = std::move(kinds); }
  /// Stock of balls per colour set on every table Start makes from now on, instead of the
  /// table's own (the colours not named keep theirs): how a level plays with other stock.
  void SetStock(std::map<ColorEnum, int> stock) { stock_ = std::move(stock); }
  /// The static element kinds the current table has.
  std::vector<std::string> StaticKinds() const;
  static constexpr int kNoLimit = 1 << 30;
  /// Plays a shot at its step (running the table until then), a swipe's release moved by the
  /// hand, and runs the table until it comes to rest, a hole takes a ball or 9 s pass, but not
  /// beyond `until` (the step before the next stored shot, when there is one: the game does not
  /// wait for the table to rest either). The earliest step a shot may use is EarliestStep().
  Outcome Play(const Shot& shot, const Hand& hand = {}, int until = kNoLimit);
  /// Plays stored shots one after another, each running the table no further than the step
  /// before the next one (the last no further than `until`); false when one of them is not played.
  bool PlayAll(const std::vector<Shot>& shots, int until = kNoLimit);
  /// Holes the last Play saw taken while it ran the table up to its shot: balls of earlier shots
  /// still rolling (AllHoles order).
  const std::vector<int>& LateHits() const { return late_hits_; }
  /// Decimals the touches are written with (as the console takes them): 4 unless told; -1 sends
  /// them at full float precision.
  void SetTouchDecimals(int decimals) { decimals_ = decimals; }
  /// Which holes are open now, in TableController::AllHoles order.
  std::vector<bool> OpenMask() const;
  int EarliestStep() const { return earliest_; }
  /// Runs the table until the given step (no shot).
  void RunTo(int step) {
    while (Step() < step) Frame();
  }
  int Step() const;
  TableController* Table() const;
  int OpenHoles() const;
  /// Switches of the table that are on now, and the holes behind a switch's closed wall.
  int SwitchesOn() const;
  bool HasSwitch() const;
  /// Which switches are on now (in the order the table lists them).
  std::vector<bool> SwitchMask() const;
  /// The switch whose closed wall stands between the launch spot and hole `hole` (AllHoles
  /// order), or -1.
  int SwitchGuarding(int hole) const;
  /// While set, every shot's ball leaves its path here (table x, z every few steps, from the
  /// release until the table comes to rest); the level tools draw it.
  void RecordPaths(std::vector<std::vector<std::pair<float, float>>>* paths) { paths_ = paths; }
  /// Where a hand releases a swipe meant to end at `to` from `from`.
  static Vec2 Release(Vec2 from, Vec2 to, const Hand& hand);
  /// Shots simulated since the simulator was made.
  long ShotsSimulated() const { return shots_; }

 private:
  void Frame();
  bool EnsureBall(ColorEnum color);
  void AutoBall();
  int Settle(int holes_before, int until);

  HeadlessDevice device_;
  std::unique_ptr<Engine> engine_;
  GameObject* table_ = nullptr;
  BallController* balls_ = nullptr;
  int earliest_ = 0;
  int next_ball_ = 0;
  int switches_before_ = 0;
  int decimals_ = 4;
  std::vector<int> late_hits_;
  std::vector<std::string> without_;
  std::map<ColorEnum, int> stock_;
  std::vector<std::vector<std::pair<float, float>>>* paths_ = nullptr;
  long shots_ = 0;
};

}  // namespace solver
}  // namespace vx
