#pragma once
#include <string_view>

#include "platform/core/component.h"

namespace vx {

/// Turns endlessly about its vertical axis, one turn every `time` seconds (clockwise seen from
/// above unless `left`).
class MovCircularAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "MovCircularAI";
  bool left = false;
  float time = 8.0f;
  void Bind(FieldBinder& b) override;
  void Start() override;
};

}  // namespace vx
