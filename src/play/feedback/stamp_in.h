#pragma once
// Stamps its object in whenever it is shown: from `fromScale` down to its own size over
// `duration` seconds of real time with a small bounce, and plays an interface sound (the
// completed dialog's stars, shown one by one by the dialog).
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class StampIn : public Component {
 public:
  static constexpr std::string_view kTypeName = "StampIn";
  float fromScale = 2.4f;
  float duration = 0.28f;
  /// Interface sound (a clip under Sounds/); empty for none.
  std::string sound;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  /// The scale factor `t` (0..1) of the way through: fromScale at 0, a dip under 1, then 1.
  static float ScaleAt(float t, float fromScale);
  bool IsStamping() const { return age_ < duration; }

 private:
  Vec3 rest_{1, 1, 1};
  float age_ = 1e9f;
};

}  // namespace vx
