#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "play/color_enum.h"

namespace vx {

/// A braking patch: a ball of its colour loses 30 % of its speed when it first touches it, and
/// 10 % every physics step while it stays on it.
class SlowerAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SlowerAI";
  static constexpr float kFirstContactKeep = 0.7f;
  static constexpr float kStayKeep = 0.9f;

  ColorEnum Color = ColorEnum::NoColor;
  std::string SlowerAudioClip;

  void Bind(FieldBinder& b) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
};

}  // namespace vx
