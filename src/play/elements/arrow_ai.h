#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/motion/tween.h"
#include "play/arrow_switch_target.h"
#include "play/color_enum.h"

namespace vx {

class MeshRenderer;
class Material;

/// An arrow on the table: a trigger that stops a ball of its colour and pushes it along the
/// arrow's forward direction. Its pattern scrolls; a switch of a matching colour turns it round.
class ArrowAI : public Component, public ArrowSwitchTarget {
 public:
  static constexpr std::string_view kTypeName = "ArrowAI";
  /// Seconds of one idle scroll of the pattern, and of the quick scroll after a push.
  static constexpr double kIdleScrollSeconds = 2.0;
  static constexpr double kPushScrollSeconds = 0.75;

  ColorEnum Color = ColorEnum::NoColor;
  /// The renderer showing the arrow's pattern (the arrow's own when not set).
  Ref<MeshRenderer> arrowRenderer;
  bool CanBeSwitched = false;
  /// Impulse given along the arrow's forward direction.
  float Force = 6.5f;
  std::string ArrowAudioClip;
  /// Material resources by colour.
  std::string ArrowNoColor = "Materials/ArrowNoColor", ArrowBlue = "Materials/ArrowBlue",
              ArrowYellow = "Materials/ArrowYellow", ArrowGreen = "Materials/ArrowGreen",
              ArrowRed = "Materials/ArrowRed";

  void Bind(FieldBinder& b) override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void SwitchArrow(Component* switchElement) override;

  /// The pattern's texture offset now (the arrow's own copy of its colour's material).
  Vec2 TextureOffset() const;
  /// Times the arrow was turned by a switch.
  int TimesSwitched() const { return switched_; }

 private:
  void StartIdle();
  Material* OwnMaterial() const;

  std::shared_ptr<Material> material_;
  Tween animation_;
  int switched_ = 0;
};

}  // namespace vx
