#include "platform/render/trail_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"

namespace vx {
namespace {
constexpr size_t kMaxPoints = 256;  // a ribbon never grows without bound, whatever the settings
}

void TrailRenderer::Bind(FieldBinder& b) {
  b.Field("time", time);
  b.Field("startWidth", startWidth);
  b.Field("endWidth", endWidth);
  b.Field("minVertexDistance", minVertexDistance);
  b.Field("startColor", startColor);
  b.Field("endColor", endColor);
  b.Field("emitting", emitting_);
}

void TrailRenderer::OnEnable() {
  WantLateUpdate();
  // A trail that was switched off does not draw a ribbon from where it stopped.
  Clear();
}

float TrailRenderer::AgeFraction(const Point& p, double now) const {
  if (!(time > 0)) return 1;
  return Clamp01(static_cast<float>((now - p.time) / time));
}

Color TrailRenderer::ColorAt(float t) const {
  t = Clamp01(t);
  return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
          Lerp(startColor.a, endColor.a, t)};
}

void TrailRenderer::LateUpdate() {
  const double now = engine().time().time();
  while (!points_.empty() && (!(time > 0) || now - points_.front().time > time)) points_.pop_front();
  if (emitting_) Record(now);
}

void TrailRenderer::Record(double now) {
  const Vec3 p = transform().position();
  const float min_distance = minVertexDistance > 0 ? minVertexDistance : 0;
  if (has_head_ && points_.size() < 2) has_head_ = false;  // the kept points before it aged out
  if (points_.empty()) {
    points_.push_back({p, now});
    return;
  }
  // The last point follows the object (the head); it is kept once it is far enough from the one
  // before it, and a new head starts there.
  const Point& last_kept = has_head_ ? points_[points_.size() - 2] : points_.back();
  const bool far_enough = Vec3::Distance(last_kept.position, p) >= min_distance && !(last_kept.position == p);
  if (has_head_) points_.back() = {p, now};
  else if (!(last_kept.position == p)) points_.push_back({p, now});
  else points_.back().time = now;
  has_head_ = !far_enough && points_.size() >= 2;
  while (points_.size() > kMaxPoints) points_.pop_front();
}

}  // namespace vx
