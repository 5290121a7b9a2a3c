#include "platform/trail_renderer.h"

#include "platform/engine.h"
#include "platform/field_binder.h"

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
  points_.clear();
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
  if (points_.size() >= 2 && Vec3::Distance(points_[points_.size() - 2].position, p) < min_distance) {
    points_.back() = {p, now};  // still close to the last kept point: move the head
    return;
  }
  if (!points_.empty() && points_.back().position == p) {
    points_.back().time = now;
    return;
  }
  points_.push_back({p, now});
  while (points_.size() > kMaxPoints) points_.pop_front();
}

}  // namespace vx
