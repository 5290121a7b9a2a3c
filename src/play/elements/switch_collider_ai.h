#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class SwitchAI;

/// Hands the trigger entries of its own collider to a switch, as if the switch had received them.
class SwitchColliderAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SwitchColliderAI";
  Ref<SwitchAI> switchAI;
  void Bind(FieldBinder& b) override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace vx
