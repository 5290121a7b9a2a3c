#pragma once
#include "platform/core/math.h"

namespace vx {

/// A half line: an origin and a unit direction.
struct Ray {
  Vec3 origin;
  Vec3 direction = Vec3::Forward();
  Ray() = default;
  Ray(const Vec3& o, const Vec3& d) : origin(o), direction(d.Normalized()) {}
  /// The point at distance t along the ray.
  Vec3 GetPoint(float t) const { return origin + direction * t; }
};

}  // namespace vx
