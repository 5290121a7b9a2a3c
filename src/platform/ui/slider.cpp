/*
 * Keeps a value inside a range and converts between that value, a fraction from 0 to 1 and a
 * pointer position. Pointer input goes from SetFromPointer through SetNormalizedValue to SetValue,
 * which constrains, stores and reports a real change. UpdateVisuals goes the other way and turns
 * the value into anchors for the fill and the handle.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace vx {

void Slider::Bind(FieldBinder& b) {
  Selectable::Bind(b);
  b.Field("minValue", min_);
  b.Field("maxValue", max_);
  b.Field("value", value_);
  b.Field("wholeNumbers", whole_numbers_);
  b.Field("direction", direction_, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  b.Field("fillRect", fill_);
  b.Field("handleRect", handle_);
  // The range has to be finite before the value is constrained to it below.
  if (!std::isfinite(min_) || !std::isfinite(max_)) {
    Log::Warning("Slider on " + gameObject().Path() + ": minValue and maxValue must be numbers; using 0 to 1");
    min_ = 0, max_ = 1;
  }
  value_ = std::isfinite(value_) ? Constrain(value_) : min_;
}

float Slider::Constrain(float v) const {
  // Only the clamp sorts the ends. min_ and max_ keep their given order, so a range from 10 to 0
  // runs backwards.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Clamp(v, lo, hi);
  if (whole_numbers_) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isfinite(v)) return;
  value_ = Constrain(v);
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void Slider::SetValue(float v) {
  if (!std::isfinite(v)) {
    Log::Warning("Slider on " + gameObject().Path() + ": refused a value that is not a number");
    return;
  }
  // The comparison uses the constrained result: with whole numbers, going from 3 to 3.4 stores 3
  // again and reports nothing.
  float before = value_;
  SetValueWithoutNotify(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  min_ = min, max_ = max;
  // Passes the current value through the new range: 8 in a range of 0 to 5 becomes 5 and is
  // reported, while 4 stays silent.
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
  whole_numbers_ = on;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero below. Swapped ends work, as both differences change sign: 8
  // between 10 and 0 gives -2 / -10 = 0.2.
  if (max_ == min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
  if (!std::isfinite(t)) return;
  SetValue(Lerp(min_, max_, Clamp01(t)));
}

void Slider::SetFromPointer(Vec2 screen) {
  // With a rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25 from left to right and
  // 0.75 from right to left. A rectangle without extent gives 0.
  Rect r = engine().System<UiSystem>().ScreenRectOf(gameObject());
  float t = 0;
  switch (direction_) {
    case Direction::LeftToRight: t = r.width > 0 ? (screen.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? 1 - (screen.x - r.x) / r.width : 0; break;
    case Direction::BottomToTop: t = r.height > 0 ? (screen.y - r.y) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? 1 - (screen.y - r.y) / r.height : 0; break;
  }
  SetNormalizedValue(Clamp01(t));
}

void Slider::UpdateVisuals() {
  // Only the anchors along the slider's direction change; those across it keep their values. At
  // 0.25 a reversed fill spans 0.75 to 1 with the handle at 0.75, and a normal one spans 0 to
  // 0.25.
  float t = normalizedValue();
  bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  if (RectTransform* fill = fill_.get()) {
    Vec2 min = fill->anchorMin(), max = fill->anchorMax();
    if (horizontal) {
      min.x = reversed ? 1 - t : 0;
      max.x = reversed ? 1 : t;
    } else {
      min.y = reversed ? 1 - t : 0;
      max.y = reversed ? 1 : t;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handle_.get()) {
    float at = reversed ? 1 - t : t;
    Vec2 min = handle->anchorMin(), max = handle->anchorMax();
    if (horizontal) min.x = max.x = at;
    else min.y = max.y = at;
    handle->SetAnchors(min, max);
  }
}

}  // namespace vx
