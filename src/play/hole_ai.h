#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "play/color_enum.h"

namespace vx {

class TableController;

/// A hole of the table: a trigger volume of one colour. Balls entering the trigger are handed to
/// the table, which decides whether they score.
class HoleAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "HoleAI";

  /// Colour of the hole; NoColor for a neutral hole.
  ColorEnum Color = ColorEnum::NoColor;
  /// The table the hole belongs to (the nearest TableController above it when not set).
  Ref<TableController> tableController;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace vx
