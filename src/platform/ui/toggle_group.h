#pragma once
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace vx {

class Toggle;

/// Toggles that exclude each other: turning one on turns the others off (each reporting).
class ToggleGroup : public Component {
 public:
  static constexpr std::string_view kTypeName = "ToggleGroup";
  void Bind(FieldBinder& b) override;

  /// When false, tapping the toggle that is on does not turn it off.
  bool allowSwitchOff() const { return allow_switch_off_; }
  void SetAllowSwitchOff(bool on) { allow_switch_off_ = on; }
  /// Every live toggle of this group, in creation order.
  std::vector<Toggle*> Toggles() const;
  /// Called by a toggle of the group that was turned on.
  void NotifyToggleOn(Toggle& toggle);

 private:
  bool allow_switch_off_ = false;
};

}  // namespace vx
