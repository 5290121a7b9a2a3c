#pragma once
// The ball controller: places the waiting ball on the launch spot, turns swipes into shots
// through the tilted aiming plane, direct shots, and tells the play controller through two event
// lists. Sections: events, settings, state, operations, aiming geometry, internals.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ray.h"
#include "platform/core/single_instance.h"
#include "play/color_enum.h"

namespace vx {

class AudioSource;
class BallAI;
class Camera;
class GameObject;
class TableController;
class Transform;

/// A plane through a point with a unit normal.
struct AimPlane {
  Vec3 point;
  Vec3 normal;
};

/// What a swipe released at a point would do: where it aims, the direction and the strength.
struct SwipeShot {
  Vec3 aim;        ///< the point on the tilted aiming plane
  Vec3 direction;  ///< unit vector from the ball toward it
  float magnitude = 0;  ///< impulse strength (Force x distance, at most 35)
};

/// The level scene's ball controller (reachable as Instance()).
class BallController : public Component, public SingleInstance<BallController> {
 public:
  static constexpr std::string_view kTypeName = "BallController";
  /// The aiming plane: x from -7 to 7 at z = 0, and z = -15, around height 2.25.
  static constexpr float kAimHalfWidth = 7.0f;
  static constexpr float kAimFarZ = -15.0f;
  static constexpr float kAimHeight = 2.25f;
  /// Strongest swipe impulse.
  static constexpr float kMaxShotMagnitude = 35.0f;
  /// A direct shot's impulse is the forward direction x Force x this.
  static constexpr float kDirectShotFactor = 10.0f;

  // --- events (static; each starts with one callback that does nothing) ------------------------
  /// After every shot, swipe or direct.
  static inline EventList<> EventShot;
  /// A new ball has been placed on the launch spot.
  static inline EventList<> EventDidPrepareNewTurn;

  // --- settings (scene) ------------------------------------------------------------------------
  /// Prefab resource every ball is created from (BallAI, Rigidbody, SphereCollider).
  std::string BallTemplate = "Prefabs/Ball";
  /// Sound resource played on the controller's own audio source at every shot.
  std::string BallShootingAudioClip;
  /// Strength factor of a shot (set by the HUD slider).
  float Force = 1.5f;
  /// Minimum upward swipe as a fraction of the screen height.
  float minDistanceScreenPct = 0.05f;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // --- state -----------------------------------------------------------------------------------
  /// A ball waits on the launch spot.
  bool BallCreated() const { return ball_created_; }
  /// The waiting ball (null when none).
  GameObject* Ball() const { return ball_.get(); }
  ColorEnum CurrentColor() const { return current_color_; }
  /// Minimum upward swipe in pixels.
  float MinDistance() const { return min_distance_; }
  /// Swipe length in pixels that counts as full length.
  float MaxDistance() const { return max_distance_; }
  /// Strength and unit direction of the last swipe shot.
  float MagShot() const { return mag_shot_; }
  Vec3 DirShot() const { return dir_shot_; }
  /// A swipe that began on the ball is in progress.
  bool InputStarted() const { return input_started_; }
  /// A direct shot was made: swipes are refused until the next ball.
  bool InShot() const { return in_shot_; }
  /// Balls shot and still on the table.
  std::vector<BallAI*> BallsList() const;
  /// The launch spot (the table's BallPosition once a table registers, else the controller).
  Transform& LaunchSpot() const;
  TableController* Table() const;

  // --- operations ------------------------------------------------------------------------------
  /// From the table's start: launch spot, camera, colour Blue.
  void RegisterTableController(TableController* table);
  void CreateBallCurrentColor();
  /// Places a new ball of that colour, replacing the waiting one (no stock is used).
  void CreateBall(ColorEnum color);
  /// Throws the waiting ball straight ahead with Force x 10.
  void ShootDirect();
  /// Destroys the waiting ball, every shot ball, and the balls still falling out (level setup).
  void DestroyBalls();
  /// A ball left the table.
  void OnBallDestroyed(BallAI* ball);

  // --- aiming geometry -------------------------------------------------------------------------
  /// The plane a swipe of upward length dy tilts: through (-7, 2.25+k, 0), (7, 2.25+k, 0) and
  /// (0, 2.25-k, -15), with k = 2 dy / maxDistance.
  static AimPlane AimingPlane(float dy, float maxDistance);
  /// Where the ray crosses the plane in front of its origin.
  static std::optional<Vec3> Intersect(const Ray& ray, const AimPlane& plane);
  /// The shot a swipe from the swipe's first point released at `release` would make, by the same
  /// computation as the shot itself; nullopt when that release would not shoot (too short,
  /// downward, no plane crossing, no ball).
  std::optional<SwipeShot> SwipeShotAt(const Vec2& release) const;
  /// While a swipe from the ball is in progress: the shot its finger's current point would make
  /// if released now (nullopt when no swipe is in progress or that release would not shoot).
  std::optional<SwipeShot> PreviewShot() const;
  /// Where the finger of the swipe in progress is now (its first point until it moves).
  Vec2 DragPoint() const { return drag_point_; }

  /// Screen points (from, to) of a swipe that sends the waiting ball toward the table point
  /// (x, z) at the current Force; nullopt without a ball or camera, or when no swipe reaches it.
  std::optional<std::pair<Vec2, Vec2>> SwipeToward(float x, float z) const;

 private:
  void UpdateScreenDistances();
  void HandleTouches();
  bool RayHitsBall(const Vec2& screen) const;
  bool ShootSwipe(const Vec2& release);
  void FinishShot();
  Camera* MainCamera() const;

  Ref<GameObject> ball_;
  Ref<TableController> table_controller_;
  Ref<GameObject> ball_position_;  // null: the controller itself
  Ref<AudioSource> audio_;
  std::vector<Ref<BallAI>> balls_list_;
  bool ball_created_ = false;
  bool in_shot_ = false;
  bool is_shooting_ = true;
  bool input_started_ = false;
  float min_distance_ = 100.0f;
  float max_distance_ = 500.0f;
  float screen_width_ = 0, screen_height_ = 0;
  ColorEnum current_color_ = ColorEnum::Blue;
  Vec2 fp_, lp_, mp_;
  Vec2 drag_point_;
  std::vector<Vec2> mp_list_;
  float mag_shot_ = 0;
  Vec3 dir_shot_;
};

}  // namespace vx
