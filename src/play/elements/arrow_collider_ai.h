#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class ArrowAI;

/// Hands the trigger entries of its own collider to an arrow, as if the arrow had received them.
class ArrowColliderAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "ArrowColliderAI";
  Ref<ArrowAI> arrowAI;
  void Bind(FieldBinder& b) override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace vx
