/*
 * Keeps an element's rectangle as anchors, pivot, anchored position and size delta, and converts
 * between that form and edge offsets, sizes and rectangles. The setters ignore a vector with a NaN
 * or infinite part; after a change they mark the UiSystem dirty. Offsets are not stored: they are
 * computed from position, size delta and pivot, and setting one rewrites position and size delta.
 * LocalRectIn works from the parent size it is given, while size, rect and screenRect ask the
 * UiSystem and so need an engine.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/ui/ui_system.h"

namespace vx {
namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
}  // namespace

void RectTransform::Bind(FieldBinder& b) {
  b.Field("anchorMin", anchor_min_);
  b.Field("anchorMax", anchor_max_);
  b.Field("pivot", pivot_);
  b.Field("anchoredPosition", anchored_position_);
  b.Field("sizeDelta", size_delta_);
  // Offsets are another way to write the same rectangle: applied after the rest.
  Vec2 offset_min{kUnset, kUnset}, offset_max{kUnset, kUnset};
  // NaN marks an offset that was not given. The pivot, position and size must be bound first,
  // because the offset setters compute from them.
  b.Field("offsetMin", offset_min);
  b.Field("offsetMax", offset_max);
  if (Finite(offset_min)) SetOffsetMin(offset_min);
  if (Finite(offset_max)) SetOffsetMax(offset_max);
}

void RectTransform::OnEnable() { Changed(); }
void RectTransform::OnDisable() { Changed(); }

// Does nothing when there is no engine or no UiSystem, so the setters also work on an element used
// alone.
void RectTransform::Changed() {
  if (Engine* e = Engine::CurrentOrNull()) {
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
  }
}

void RectTransform::SetAnchorMin(Vec2 v) {
  if (!Finite(v)) return;
  anchor_min_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (!Finite(v)) return;
  anchor_max_ = v;
  Changed();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}
void RectTransform::SetPivot(Vec2 v) {
  if (!Finite(v)) return;
  pivot_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (!Finite(v)) return;
  anchored_position_ = v;
  Changed();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (!Finite(v)) return;
  size_delta_ = v;
  Changed();
}

// The anchors' span is unknown without the parent, but the offsets do not need it:
// offsetMin = anchoredPosition - sizeDelta * pivot, offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
Vec2 RectTransform::offsetMin() const {
  return {anchored_position_.x - size_delta_.x * pivot_.x, anchored_position_.y - size_delta_.y * pivot_.y};
}
Vec2 RectTransform::offsetMax() const {
  return {anchored_position_.x + size_delta_.x * (1 - pivot_.x), anchored_position_.y + size_delta_.y * (1 - pivot_.y)};
}
// Moves the lower-left edges and keeps the upper-right ones: offsetMax is read before the size
// changes. With size 100, pivot 0.5 and position 0, setting x to 10 keeps the maximum at 50,
// giving size 40 and position 30.
void RectTransform::SetOffsetMin(Vec2 v) {
  if (!Finite(v)) return;
  Vec2 max = offsetMax();
  size_delta_ = {max.x - v.x, max.y - v.y};
  anchored_position_ = {v.x + size_delta_.x * pivot_.x, v.y + size_delta_.y * pivot_.y};
  Changed();
}
void RectTransform::SetOffsetMax(Vec2 v) {
  if (!Finite(v)) return;
  Vec2 min = offsetMin();
  size_delta_ = {v.x - min.x, v.y - min.y};
  anchored_position_ = {min.x + size_delta_.x * pivot_.x, min.y + size_delta_.y * pivot_.y};
  Changed();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchor_min_ = {0, 0};
  anchor_max_ = {1, 1};
  // From here the offsets are insets from the parent's edges. The right and top ones are negated
  // because they point inwards: insets of 10 left and 30 right give a size delta of -40, so 360 in
  // a parent 400 wide.
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (!std::isfinite(size) || (axis != 0 && axis != 1)) return;
  Vec2 parent{};  // the parent's size only matters through the anchor span
  if (Transform* p = transform().parent()) parent = engine().System<UiSystem>().SizeOf(p->gameObject());
  // Size is span plus size delta, so the span is subtracted: anchors 0 to 1 in a parent 400 wide
  // and a wanted width of 100 store -300. Without a parent the span is 0.
  float span = axis == 0 ? (anchor_max_.x - anchor_min_.x) * parent.x : (anchor_max_.y - anchor_min_.y) * parent.y;
  if (axis == 0) size_delta_.x = size - span;
  else size_delta_.y = size - span;
  Changed();
}

Rect RectTransform::LocalRectIn(Vec2 parent) const {
  float a0x = anchor_min_.x * parent.x, a1x = anchor_max_.x * parent.x;
  float a0y = anchor_min_.y * parent.y, a1y = anchor_max_.y * parent.y;
  float w = a1x - a0x + size_delta_.x, h = a1y - a0y + size_delta_.y;
  // The pivot point on the parent, from which the corner is found. With a parent 400 wide, both
  // anchors and the pivot at 0.5, position 10 and size delta 100, it lies at 210 and the left edge
  // at 160.
  float px = a0x + (a1x - a0x) * pivot_.x + anchored_position_.x;
  float py = a0y + (a1y - a0y) * pivot_.y + anchored_position_.y;
  return {px - w * pivot_.x, py - h * pivot_.y, w, h};
}

Vec2 RectTransform::size() const { return engine().System<UiSystem>().SizeOf(gameObject()); }

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::screenRect() const { return engine().System<UiSystem>().ScreenRectOf(gameObject()); }

}  // namespace vx
