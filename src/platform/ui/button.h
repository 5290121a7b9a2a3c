#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_action_list.h"

namespace vx {

/// A button: a press and release on it, while interactable, runs its click actions: first the
/// named actions of the data file ("actions": ["MenuManager.UtilityButtonPressed:quit"], see
/// UiSystem::RegisterAction), then the ones added in code to onClick.
class Button : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "Button";
  void Bind(FieldBinder& b) override;

  /// The click actions added in code; RemoveAllListeners clears them.
  UiActionList<> onClick;
  /// Named actions from the data file, "Name" or "Name:argument".
  const std::vector<std::string>& actions() const { return actions_; }
  void SetActions(std::vector<std::string> actions) { actions_ = std::move(actions); }

  /// Runs the click as if tapped (whatever the interactable state: code asked for it).
  virtual void Click();

 protected:
  void OnClick() override { Click(); }

 private:
  std::vector<std::string> actions_;
};

}  // namespace vx
