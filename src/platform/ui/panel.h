#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

/// Marks the root of a panel of the PanelService: its name is the object's name, and it belongs
/// to a category. Panels are shown and hidden through the service (never by SetActive), with a
/// short fade and scale in real time. A modal panel holds one back-key lock while it is shown.
/// A notice template is the panel a notice of that name is shown in: its title, message and icon
/// elements receive the notice's texts and picture.
class Panel : public Component {
 public:
  static constexpr std::string_view kTypeName = "Panel";
  enum class State { Hidden, Showing, Visible, Hiding };
  void Bind(FieldBinder& b) override;

  const std::string& panelName() const;
  const std::string& category() const { return category_; }
  bool modal() const { return modal_; }
  bool isNoticeTemplate() const { return notice_template_; }
  /// The service's back navigation may hide it.
  bool hideOnBack() const { return hide_on_back_; }
  float showDuration() const { return show_duration_; }
  float hideDuration() const { return hide_duration_; }
  bool fades() const { return fade_; }
  /// The scale it grows from when shown and shrinks to when hidden (1: no scaling).
  float scaleFrom() const { return scale_from_; }
  Text* titleText() const { return title_text_.get(); }
  Text* messageText() const { return message_text_.get(); }
  UiImage* iconImage() const { return icon_image_.get(); }

  /// Where it is in its show/hide cycle. A panel the service has not touched yet counts as
  /// Visible when its object is active, Hidden otherwise.
  State state() const;
  /// Showing or fully shown, on an active branch of the tree.
  bool IsVisible() const;
  bool IsHiding() const { return state() == State::Hiding; }
  /// The fade applied to everything in it (1 when not animating).
  float alpha() const { return alpha_; }

 private:
  friend class PanelService;
  std::string category_ = "Pellam";
  bool modal_ = false;
  bool notice_template_ = false;
  bool hide_on_back_ = true;
  float show_duration_ = 0.25f;
  float hide_duration_ = 0.25f;
  bool fade_ = true;
  float scale_from_ = 0.8f;
  Ref<Text> title_text_;
  Ref<Text> message_text_;
  Ref<UiImage> icon_image_;

  // Kept by the service.
  bool known_ = false;
  State state_ = State::Hidden;
  float progress_ = 1;  // 0 hidden .. 1 shown
  float alpha_ = 1;
  Vec3 base_scale_ = Vec3::One();
  bool holds_lock_ = false;
};

}  // namespace vx
