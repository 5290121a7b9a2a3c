#pragma once
// Playing with keys and game controllers through the same path as a finger: the aim is a swipe
// from the waiting ball to a release point the arrows (or the stick) move, its upward length the
// strength (the arrows up and down, or the trigger pressed); Space (or Enter / controller A when
// no menu control has the focus) plays that swipe as touches to the ball controller, so every
// rule of a finger's shot holds. The number keys and the shoulders are the HUD's colour buttons,
// + and - move the force slider, P or Start pauses and resumes. A marker shows the release point
// from the first key or stick move of a level on.
#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace vx {

class BallController;
class Engine;
class GameObject;

class ButtonPlay : public EngineSystem {
 public:
  /// The finger the keys' swipes are played with.
  static constexpr int kFingerId = -2;
  /// The release point moves this many screen heights a second with the stick full over.
  static constexpr float kAimSpeed = 0.45f;
  /// An arrow key pressed moves it one step at once (screen heights: a step a player sees), and
  /// held longer than kAimRepeatDelay it moves on, from kAimSlowSpeed to kAimFastSpeed a second
  /// over kAimRampSeconds: taps aim finely, a held key crosses the screen.
  static constexpr float kAimTapStep = 0.015f;
  static constexpr float kAimRepeatDelay = 0.3f;
  static constexpr float kAimSlowSpeed = 0.1f;
  static constexpr float kAimFastSpeed = 0.45f;
  static constexpr float kAimRampSeconds = 1.2f;
  /// The force slider moves its whole range in this many seconds while + or - is held.
  static constexpr float kForceSweepSeconds = 1.5f;
  /// Upward length of the swipe at the start of a level, in screen heights.
  static constexpr float kStartLength = 0.35f;
  static constexpr std::string_view kMarkerPrefab = "Prefabs/UI/AimMarker";

  explicit ButtonPlay(Engine& engine);

  /// The swipe the next shot plays: from the ball, by this offset in pixels (x right, y up).
  Vec2 AimOffset() const;
  /// The aim was moved with keys or a stick in this level (the marker is shown).
  bool aimShown() const { return used_; }

  void OnUpdate() override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  void Aim(BallController& balls, float dt);
  void Shoot(BallController& balls);
  void PickColour(int step_or_index, bool by_step);
  void MoveForce(float dt);
  void ShowMarker(BallController* balls);

  Engine& engine_;
  Vec2 aim_{0, kStartLength};  // in screen heights
  Vec2 arrow_held_{0, 0};       // seconds the arrow of each axis has been held (x, y)
  bool used_ = false;
  Ref<GameObject> marker_;
  bool marker_missing_ = false;
  Subscription setup_;
};

}  // namespace vx
