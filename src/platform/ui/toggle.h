#pragma once
#include <string_view>

#include "platform/ui/selectable.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_action_list.h"
#include "platform/ui/ui_graphic.h"

namespace vx {

/// An on/off element. Every change reports to onValueChanged, also a change made from code
/// (SetIsOn), as the game expects; SetIsOnWithoutNotify changes it silently.
class Toggle : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "Toggle";
  void Bind(FieldBinder& b) override;
  void Awake() override;

  UiActionList<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group) { group_ = group; }
  /// The mark shown while on (its object is active exactly while the toggle is on).
  UiGraphic* graphic() const { return graphic_.get(); }

 protected:
  void OnClick() override;

 private:
  void ShowMark();
  bool is_on_ = false;
  Ref<ToggleGroup> group_;
  Ref<UiGraphic> graphic_;
};

}  // namespace vx
