#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class SlowerAI;

/// Hands the collision starts and continued contacts of its own collider to a slower.
class SlowerColliderAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SlowerColliderAI";
  Ref<SlowerAI> slowerAI;
  void Bind(FieldBinder& b) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
};

}  // namespace vx
