#pragma once
#include <string_view>

#include "platform/core/component.h"

namespace vx {

/// Turns about its own axes by (15, 30, 45) degrees a second of game time.
class Rotator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Rotator";
  void Awake() override;
  void Update() override;
};

}  // namespace vx
