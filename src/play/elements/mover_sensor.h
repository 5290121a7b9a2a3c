#pragma once
#include <string_view>

#include "platform/core/component.h"

namespace vx {

/// The trigger ahead of a mover, on a child named "Sensor": it hands its trigger entries and
/// exits to the PathMover above it. Other movers ignore objects of that name, so two sensors that
/// overlap stop nobody: a mover stops only when its sensor reaches something solid.
class MoverSensor : public Component {
 public:
  static constexpr std::string_view kTypeName = "MoverSensor";
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace vx
