#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_action_list.h"

namespace vx {

/// A scroll view: a content rectangle moved inside a viewport (the element itself unless set),
/// which clips it. The vertical position runs from 0 (content's bottom in view) to 1 (its top in
/// view); the layout keeps the content where the position says, also when the content grows.
/// Dragging a finger over it scrolls it. Every change of position reports to onValueChanged
/// with (horizontal, vertical).
class ScrollRect : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScrollRect";
  void Bind(FieldBinder& b) override;
  void OnEnable() override;

  UiActionList<Vec2> onValueChanged;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* content);
  /// The viewport: the one set, else the scroll view's own rectangle (if it has one).
  RectTransform* viewport() const;
  bool vertical() const { return vertical_; }
  bool horizontal() const { return horizontal_; }

  float verticalNormalizedPosition() const { return position_.y; }
  float horizontalNormalizedPosition() const { return position_.x; }
  Vec2 normalizedPosition() const { return position_; }
  /// Clamped to 0..1; reports when it changes. NaN is refused.
  void SetVerticalNormalizedPosition(float v);
  void SetHorizontalNormalizedPosition(float h);
  void SetNormalizedPosition(Vec2 p);
  /// Moves the content with a finger's movement in pixels (up moves it up, toward position 0).
  void ScrollByPixels(Vec2 delta);
  /// How far the content reaches past the viewport, in pixels (0 when it fits).
  Vec2 ScrollRangePixels() const;

 private:
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool vertical_ = true;
  bool horizontal_ = false;
  Vec2 position_{0, 1};
};

}  // namespace vx
