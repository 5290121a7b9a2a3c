/*
 * Loads a panel's settings and tells its state: the service's record once the service has handled
 * the panel, the object's active flag before that.
 */
#include "platform/ui/panel.h"

#include <cmath>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

void Panel::Bind(FieldBinder& b) {
  b.Field("category", category_);
  b.Field("modal", modal_);
  b.Field("noticeTemplate", notice_template_);
  b.Field("hideOnBack", hide_on_back_);
  b.Field("showDuration", show_duration_);
  b.Field("hideDuration", hide_duration_);
  b.Field("fade", fade_);
  b.Field("scaleFrom", scale_from_);
  b.Field("titleText", title_text_);
  b.Field("messageText", message_text_);
  b.Field("iconImage", icon_image_);
  // The negated comparison also catches NaN, for which every comparison is false; isfinite then
  // rules out infinity.
  if (!(show_duration_ >= 0) || !std::isfinite(show_duration_)) show_duration_ = 0.25f;
  if (!(hide_duration_ >= 0) || !std::isfinite(hide_duration_)) hide_duration_ = 0.25f;
  if (!(scale_from_ >= 0) || !std::isfinite(scale_from_)) scale_from_ = 0.8f;
}

const std::string& Panel::panelName() const { return gameObject().name(); }

Panel::State Panel::state() const {
  if (!known_) return gameObject().activeSelf() ? State::Visible : State::Hidden;
  return state_;
}

// A hiding panel no longer counts as visible, although its object stays active until the animation
// ends.
bool Panel::IsVisible() const {
  State s = state();
  return (s == State::Showing || s == State::Visible) && gameObject().activeInHierarchy() && !IsDestroying();
}

}  // namespace vx
