#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/motion/tween.h"

namespace vx {

/// Swings along its local z axis around 0: to +MovementDelta, 0, -MovementDelta, 0, each move a
/// quarter of MovementTime, endlessly.
class BarrierHoleAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "BarrierHoleAI";
  float MovementDelta = 0.7f;
  float MovementTime = 2.8f;
  void Bind(FieldBinder& b) override;
  void Start() override;

 private:
  Sequence sequence_;
};

}  // namespace vx
