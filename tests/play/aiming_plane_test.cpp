// The aiming plane a swipe tilts, and where a ray crosses it.
#include <gtest/gtest.h>

#include "play/ball_controller.h"

namespace vx {
namespace {

// Solves normal · (p - point) = 0 for y at the given x and z. The normal's y must not be zero, so
// a vertical plane has no answer here.
float HeightAt(const AimPlane& plane, float x, float z) {
  return plane.point.y - (plane.normal.x * (x - plane.point.x) + plane.normal.z * (z - plane.point.z)) / plane.normal.y;
}

TEST(AimingPlaneTest, TiltGrowsWithTheSwipe) {
  struct Case {
    // `k` is 2 * dy / maxDistance, for example 2 * 95 / 950 = 0.2, and 0 when maxDistance is 0.
    // The plane is raised by k at z = 0, lowered by k at z = -15 and level along x.
    float dy, maxDistance, k;
  } cases[] = {{0, 950, 0}, {95, 950, 0.2f}, {475, 950, 1.0f}, {1900, 950, 4.0f} /* not clamped */, {300, 0, 0}};
  for (const auto& c : cases) {
    AimPlane plane = BallController::AimingPlane(c.dy, c.maxDistance);
    EXPECT_NEAR(HeightAt(plane, -7, 0), 2.25f + c.k, 1e-4f) << c.dy;
    EXPECT_NEAR(HeightAt(plane, 7, 0), 2.25f + c.k, 1e-4f) << c.dy;
    EXPECT_NEAR(HeightAt(plane, 0, -15), 2.25f - c.k, 1e-4f) << c.dy;
    EXPECT_NEAR(HeightAt(plane, 3, -7.5f), 2.25f, 1e-4f) << "the middle line stays at 2.25";
  }
}

TEST(AimingPlaneTest, RayMeetsThePlaneOnlyInFront) {
  AimPlane flat = BallController::AimingPlane(0, 950);
  auto down = BallController::Intersect(Ray({1, 10, -3}, {0, -1, 0}), flat);
  ASSERT_TRUE(down.has_value());
  EXPECT_NEAR(down->y, 2.25f, 1e-5f);
  EXPECT_NEAR(down->x, 1, 1e-5f);
  EXPECT_FALSE(BallController::Intersect(Ray({1, 10, -3}, {0, 1, 0}), flat).has_value()) << "behind the origin";
  // A ray level with the flat plane never reaches it, so there is no point to return.
  EXPECT_FALSE(BallController::Intersect(Ray({1, 10, -3}, {1, 0, 0}), flat).has_value()) << "parallel";
}

}  // namespace
}  // namespace vx
