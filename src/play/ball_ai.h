#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "play/color_enum.h"

namespace vx {

class BallController;
class GameObject;
class Rigidbody;
class TableController;
class TrailRenderer;

/// A ball in play: its colour and material, its shot effect, and its way off the table
/// ("Ground" or a black hole).
class BallAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "BallAI";
  /// Seconds a ball that touched "Ground" stays before it is destroyed.
  static constexpr double kGroundDestroyDelay = 5.0;

  ColorEnum Color = ColorEnum::NoColor;
  /// Part of the ball switched on when it is shot.
  Ref<GameObject> Effect;
  /// Trail drawn behind a shot ball.
  Ref<TrailRenderer> ShootTrail;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  /// Stores the references and the colour and gives the ball the colour's material.
  void Setup(ColorEnum color, BallController* ballController, TableController* tableController);
  /// Effect on, trail of 1 s.
  void PrepareForShot();

  /// "Materials/Ball-White", "-Blue", "-Yellow", "-Green", "-Red"; "" outside the five colours.
  static std::string_view MaterialPath(ColorEnum color);

  Rigidbody* body() const;
  BallController* ballController() const;
  TableController* tableController() const;
  /// True once the ball touched "Ground" or a black hole.
  bool IsGone() const { return gone_; }

 private:
  void Touched(GameObject& other);

  Ref<BallController> ball_controller_;
  Ref<TableController> table_controller_;
  Ref<Rigidbody> body_;
  bool gone_ = false;
};

}  // namespace vx
