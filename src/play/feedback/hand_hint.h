#pragma once
// A table's hint for the tutorial hand: the table point that the swipe the hand draws aims at.
// Level 5 carries one: its only way in is a bank off the left rail, and the hand shows it.
#include <string_view>

#include "platform/core/component.h"

namespace vx {

class HandHint : public Component {
 public:
  static constexpr std::string_view kTypeName = "HandHint";
  float aimX = 0;  ///< table x of the aim point
  float aimZ = 0;  ///< table z of the aim point

  void Bind(FieldBinder& b) override;
};

}  // namespace vx
