#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Transform;
class GameObject;

/// Two rings turning endlessly in opposite directions, one turn every 2 s each.
class SpinnerAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SpinnerAI";
  static constexpr double kTurnSeconds = 2.0;
  Ref<GameObject> Outer, Inner;
  /// Kept for the scene files; nothing uses it.
  int Color = 0;
  void Bind(FieldBinder& b) override;
  void Start() override;
};

}  // namespace vx
