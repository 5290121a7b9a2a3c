/*
 * Holds the scroll position as two fractions from 0 to 1 and turns a drag in pixels into a change
 * of them. Drags and the single-axis setters all end in SetNormalizedPosition, which clamps,
 * stores, marks the UI dirty and then reports. Nothing here moves the content itself.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace vx {

void ScrollRect::Bind(FieldBinder& b) {
  b.Field("content", content_);
  b.Field("viewport", viewport_);
  b.Field("vertical", vertical_);
  b.Field("horizontal", horizontal_);
  b.Field("verticalNormalizedPosition", position_.y);
  b.Field("horizontalNormalizedPosition", position_.x);
  // A position that is not finite falls back to the left edge and the top, the same as the member
  // defaults.
  position_.x = std::isfinite(position_.x) ? Clamp01(position_.x) : 0;
  position_.y = std::isfinite(position_.y) ? Clamp01(position_.y) : 1;
}

void ScrollRect::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void ScrollRect::SetContent(RectTransform* content) {
  content_ = content;
  engine().System<UiSystem>().MarkDirty();
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  Vec2 clamped{Clamp01(p.x), Clamp01(p.y)};
  // Comparing after the clamp means that dragging on past an end neither reports again nor marks
  // the UI dirty.
  if (clamped == position_) return;
  position_ = clamped;
  engine().System<UiSystem>().MarkDirty();
  onValueChanged.Invoke(position_);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({position_.x, v}); }
void ScrollRect::SetHorizontalNormalizedPosition(float h) { SetNormalizedPosition({h, position_.y}); }

Vec2 ScrollRect::ScrollRangePixels() const {
  UiSystem& ui = engine().System<UiSystem>();
  RectTransform* c = content_.get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  Rect cr = ui.ScreenRectOf(c->gameObject()), vr = ui.ScreenRectOf(v->gameObject());
  return {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
}

void ScrollRect::ScrollByPixels(Vec2 delta) {
  // Content 500 high in a viewport 300 high gives a range of 200, so a delta.y of 50 takes the
  // position from 1 to 0.75. An axis without range is skipped, which also avoids dividing by zero.
  Vec2 range = ScrollRangePixels();
  Vec2 p = position_;
  // A finger moving up drags the content up: the lower part comes into view.
  if (vertical_ && range.y > 0) p.y -= delta.y / range.y;
  if (horizontal_ && range.x > 0) p.x -= delta.x / range.x;
  SetNormalizedPosition(p);
}

}  // namespace vx
