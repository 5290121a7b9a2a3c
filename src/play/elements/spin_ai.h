#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "play/color_enum.h"

namespace vx {

/// A spin pad: a ball of its colour that first touches it is kicked sideways with strength 5,
/// in the direction (cos a, 0, sin a) where a is the pad's local angle about its vertical axis in
/// degrees, handed to cos and sin as it is (so they read it as radians).
class SpinAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SpinAI";
  static constexpr float kStrength = 5.0f;

  ColorEnum Color = ColorEnum::NoColor;
  std::string SpinAudioClip;

  void Bind(FieldBinder& b) override;
  void OnCollisionEnter(const Collision& collision) override;

  /// The impulse for a pad whose local angle about y is `degrees`.
  static Vec3 Kick(float degrees);
};

}  // namespace vx
