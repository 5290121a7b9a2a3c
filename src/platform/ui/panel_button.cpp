/*
 * Runs a click in a fixed order: sound, the button's own actions, navigation, then closing the
 * enclosing panel.
 */
#include "platform/ui/panel_button.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"

namespace vx {

void PanelButton::Bind(FieldBinder& b) {
  Button::Bind(b);
  b.Field("levelButton", level_button_);
  b.Field("showPanels", show_panels_);
  b.Field("hidePanels", hide_panels_);
  b.Field("category", category_);
  b.Field("clickSound", click_sound_);
  b.Field("closePanel", close_panel_);
}

void PanelButton::SetNavigation(std::vector<std::string> hide, std::vector<std::string> show) {
  hide_panels_ = std::move(hide);
  show_panels_ = std::move(show);
}

void PanelButton::Click() {
  // The click actions may destroy this button, so members are read again only while this reference
  // holds.
  Ref<PanelButton> self(this);
  PanelService& service = engine().System<PanelService>();
  if (!click_sound_.empty()) service.PlayUiSound(click_sound_);
  Button::Click();
  if (self && (!hide_panels_.empty() || !show_panels_.empty()))
    service.Navigate(hide_panels_, show_panels_, category_);
  // Checked a second time because Navigate can run listeners that destroy the button.
  if (self && close_panel_)
    if (Panel* panel = gameObject().GetComponentInParent<Panel>()) service.HidePanel(*panel);
}

}  // namespace vx
