#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/button.h"

namespace vx {

/// A button of the panel service. Besides its click actions it may navigate: hide some panels
/// and show others in one step that the back key undoes (hidePanels first, then showPanels, all
/// of `category`), close the panel it sits in (closePanel), and play an interface sound. A level button can be the selected one
/// (PanelService::SetLevelButtonSelected), which plays a looping pulse.
class PanelButton : public Button {
 public:
  static constexpr std::string_view kTypeName = "PanelButton";
  void Bind(FieldBinder& b) override;

  bool isLevelButton() const { return level_button_; }
  void SetLevelButton(bool on) { level_button_ = on; }
  bool isSelected() const { return selected_; }
  const std::vector<std::string>& showPanels() const { return show_panels_; }
  const std::vector<std::string>& hidePanels() const { return hide_panels_; }
  void SetNavigation(std::vector<std::string> hide, std::vector<std::string> show);
  const std::string& category() const { return category_; }
  /// A click hides the panel the button is in (a close button that works whatever the panel's name).
  bool closesItsPanel() const { return close_panel_; }
  void SetClosesItsPanel(bool on) { close_panel_ = on; }
  const std::string& clickSound() const { return click_sound_; }

  void Click() override;

 private:
  friend class PanelService;
  bool level_button_ = false;
  std::vector<std::string> show_panels_, hide_panels_;
  std::string category_ = "Pellam";
  std::string click_sound_;
  bool close_panel_ = false;
  bool selected_ = false;
  Vec3 base_scale_ = Vec3::One();
  double selected_since_ = 0;
};

}  // namespace vx
