#pragma once
// One level's table: the stock of balls per colour, the holes still open, the referee of a ball
// that drops into a hole, and the effects and sounds of holes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"
#include "play/color_enum.h"

namespace vx {

class AudioSource;
class BallAI;
class GameObject;
class HoleAI;

/// The controller of the table object (one per table, reachable as Instance()).
class TableController : public Component, public SingleInstance<TableController> {
 public:
  static constexpr std::string_view kTypeName = "TableController";

  // --- settings (table resource) ---------------------------------------------------------------
  /// Launch spot where each new ball is placed.
  Ref<GameObject> BallPosition;
  /// Where the main camera is put for this table.
  Ref<GameObject> CameraPosition;
  /// Stock of each colour for the level; raised by purchases.
  int MaxNeutralBalls = 0;
  int MaxBlueBalls = 0;
  int MaxYellowBalls = 0;
  int MaxGreenBalls = 0;
  int MaxRedBalls = 0;
  /// Sound resources played on the table's own audio source.
  std::string BallInHoleAudioClip;
  std::string WrongBallInHoleAudioClip;
  /// Effect templates (prefab resources) spawned at a hole hit, by the hole's colour.
  std::string NeutralBallHoleFx, BlueBallHoleFx, YellowBallHoleFx, GreenBallHoleFx, RedBallHoleFx;
  /// Effect template spawned at a hole that received a wrong ball.
  std::string WrongBallInHoleFx;
  /// Markers of the colours still to reach; a colour's marker hides when one of its holes is hit.
  Ref<GameObject> BlueTargetFx, YellowTargetFx, GreenTargetFx, RedTargetFx;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;

  // --- counts ----------------------------------------------------------------------------------
  int NeutralBalls() const { return neutral_balls_; }
  int BlueBalls() const { return blue_balls_; }
  int YellowBalls() const { return yellow_balls_; }
  int GreenBalls() const { return green_balls_; }
  int RedBalls() const { return red_balls_; }
  /// Balls of the colour still to shoot (0 for a value outside the five).
  int Balls(ColorEnum color) const;
  /// The colour's maximum (stock plus purchases; 0 for a value outside the five).
  int MaxBalls(ColorEnum color) const;
  /// Sum of the five remaining counts.
  int RemainingBalls() const;
  /// Colours in play (maxima above 0 at start, neutral included), not hole objects.
  int NumberOfHoles() const { return num_holes_; }
  /// Holes not yet hit, in registration order.
  std::vector<HoleAI*> OpenHoles() const;
  /// Every hole that registered, hit or not, in registration order.
  std::vector<HoleAI*> AllHoles() const;
  /// True once the table has started (counts copied, registered).
  bool HasStarted() const { return started_; }
  /// Wrong balls the table has seen (a coloured ball in a hole of another colour).
  int WrongBalls() const { return wrong_balls_; }
  /// The physics world's step count when the table started: shots and moving elements are timed
  /// from it (the solver and the replays of stored shots).
  std::uint64_t StartStep() const { return start_step_; }

  // --- operations ------------------------------------------------------------------------------
  /// Every hole calls it when it starts.
  void RegisterHoleAI(HoleAI* hole);
  /// A ball entered a hole: wrong ball, score, or nothing; then completion when none is open.
  void OnBallInHole(BallAI* ball, HoleAI* hole);
  /// The colour's remaining count is above 0 (false outside the five colours).
  bool CanCreateBall(ColorEnum color) const;
  /// Adds `count` to the colour's maximum and remaining count (nothing outside the five).
  void AddExtraBalls(ColorEnum color, int count);
  /// Counts the ball off its colour's stock, never below 0.
  void OnBallShot(BallAI* ball);
  /// A switch was triggered: arrows tagged "Arrow" switch (table elements).
  void OnSwitchActivated(Component* switchElement);

  /// Colours whose holes on this table have no stock: empty when the table is consistent.
  std::vector<ColorEnum> ColorsWithoutStock() const;
  /// The loader's check of a table object made from the resource `file`: empty when it is
  /// playable, else a message naming the file (no TableController, holes without stock).
  static std::string CheckTable(GameObject& table, std::string_view file);

 private:
  int* RemainingSlot(ColorEnum color);
  int* MaxSlot(ColorEnum color);
  void ShowHitEffects(HoleAI& hole);
  void Spawn(const std::string& prefab, const Vec3& at);
  void PlayClip(const std::string& clip);

  int neutral_balls_ = 0, blue_balls_ = 0, yellow_balls_ = 0, green_balls_ = 0, red_balls_ = 0;
  int num_holes_ = 0;
  bool started_ = false;
  int wrong_balls_ = 0;
  std::uint64_t start_step_ = 0;
  std::vector<Ref<HoleAI>> holes_;
  std::vector<Ref<HoleAI>> all_holes_;
  Ref<AudioSource> audio_;
};

}  // namespace vx
