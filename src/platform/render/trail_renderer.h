#pragma once
#include <deque>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

/// A fading ribbon behind a moving object (a shot ball). It keeps the positions the object
/// passed through in the last `time` seconds of game time; the renderer draws them as a strip
/// that narrows from `startWidth` to `endWidth` and blends from `startColor` to `endColor`.
class TrailRenderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "TrailRenderer";
  struct Point {
    Vec3 position;
    double time = 0;  ///< game time it was recorded
  };

  void Bind(FieldBinder& b) override;
  void OnEnable() override;
  void LateUpdate() override;

  /// Forgets every point (call after moving the object without it travelling, e.g. a new ball).
  void Clear() {
    points_.clear();
    has_head_ = false;
  }
  bool emitting() const { return emitting_; }
  /// Stops or resumes recording; the recorded points still fade out.
  void SetEmitting(bool on) { emitting_ = on; }
  /// Points from the oldest to the newest.
  const std::deque<Point>& points() const { return points_; }
  /// 0 for a point recorded now, 1 for one `time` seconds old.
  float AgeFraction(const Point& p, double now) const;
  float WidthAt(float age_fraction) const { return Lerp(startWidth, endWidth, Clamp01(age_fraction)); }
  Color ColorAt(float age_fraction) const;

  float time = 0.45f;              ///< seconds a point lives
  float startWidth = 0.22f;        ///< width at the head, in world units
  float endWidth = 0.0f;           ///< width at the tail
  float minVertexDistance = 0.05f; ///< shorter moves update the head instead of adding a point
  Color startColor{1, 1, 1, 0.7f};
  Color endColor{1, 1, 1, 0};

 private:
  void Record(double now);
  std::deque<Point> points_;
  bool emitting_ = true;
  bool has_head_ = false;  // the last point is the moving head, not yet a kept point
};

}  // namespace vx
