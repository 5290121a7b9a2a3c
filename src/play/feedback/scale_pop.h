#pragma once
// Pops a table effect in when it is created: from nothing to `overshoot` times its size and back
// to its size over `duration` seconds of real time (the done mark of a scored hole).
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class ScalePop : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScalePop";
  float duration = 0.35f;
  float overshoot = 1.2f;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;

  /// The factor `t` (0..1) of the way: 0 at 0, overshoot at 0.6, 1 at 1.
  static float FactorAt(float t, float overshoot);

 private:
  Vec3 rest_{1, 1, 1};
  float age_ = 0;
};

}  // namespace vx
