#pragma once
#include <string_view>

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_action_list.h"

namespace vx {

/// A value between a minimum and a maximum, set by dragging along the element or from code.
/// Every change reports to onValueChanged; the fill and handle rectangles follow the value.
class Slider : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "Slider";
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  void Bind(FieldBinder& b) override;

  UiActionList<float> onValueChanged;

  float value() const { return value_; }
  /// Clamped to the range (and rounded with wholeNumbers); reports when it changes. NaN is refused.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// A range whose ends are swapped or equal is accepted as given; the value is clamped again.
  void SetRange(float min, float max);
  bool wholeNumbers() const { return whole_numbers_; }
  void SetWholeNumbers(bool on);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; }
  /// 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  RectTransform* fillRect() const { return fill_.get(); }
  RectTransform* handleRect() const { return handle_.get(); }

  /// Places the fill and handle for the value (run by the layout).
  void UpdateVisuals();

 protected:
  void OnPointerDown(Vec2 screen) override { SetFromPointer(screen); }
  void OnPointerDrag(Vec2 screen) override { SetFromPointer(screen); }

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_numbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
};

}  // namespace vx
