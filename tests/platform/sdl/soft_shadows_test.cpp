#include "platform/gl/soft_shadows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vx {
namespace {

using Vertex = GlStreamMesh::Vertex;

Mat4 Place(Vec3 position, Vec3 scale, float yaw = 0) { return Mat4::TRS(position, Quat::AngleAxis(yaw, {0, 1, 0}), scale); }

struct Bounds {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  float maxAlpha = 0, minAlpha = 1;
};

Bounds Measure(const std::vector<Vertex>& vs) {
  Bounds b;
  for (const Vertex& v : vs) {
    b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
    b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
    b.minZ = std::min(b.minZ, v.z), b.maxZ = std::max(b.maxZ, v.z);
    b.maxAlpha = std::max(b.maxAlpha, v.a), b.minAlpha = std::min(b.minAlpha, v.a);
  }
  return b;
}

// A table top of 8 x 17 whose surface is at height 2, lit from above, a little along +x and +z.
class SoftShadowsTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart() {
    shadows.Begin(Vec3{0.35f, -0.8f, 0.5f});
    shadows.AddReceiver({-4, 1.9f, -15.5f}, {4, 2, 1.5f});
  }
  void Build() {
    solid.clear();
    spots.clear();
    shadows.Build(solid, spots);
  }
  SoftShadows shadows;
  std::vector<Vertex> solid, spots;
};

TEST_F(SoftShadowsTest, ABallOnTheFeltCastsAShadowAlongTheLightAndAContactSpotUnderIt) {
  shadows.AddCaster(SoftShadows::Kind::Ball, Place({0, 2.25f, -5}, {0.5f, 0.5f, 0.5f}));
  Build();
  ASSERT_FALSE(solid.empty());
  ASSERT_EQ(spots.size(), 6u);  // one quad
  const Bounds cast = Measure(solid), contact = Measure(spots);
  // Lying on the felt, just above it.
  EXPECT_GT(cast.minY, 2.0f);
  EXPECT_LT(cast.maxY, 2.02f);
  // Pushed along the light (+x, +z): its middle lies past the ball's centre on both.
  EXPECT_GT((cast.minX + cast.maxX) / 2, 0.02f);
  EXPECT_GT((cast.minZ + cast.maxZ) / 2, -5 + 0.02f);
  // Dark inside, fading out to nothing at its edge.
  EXPECT_FLOAT_EQ(cast.maxAlpha, SoftShadows::kDarkness);
  EXPECT_FLOAT_EQ(cast.minAlpha, 0);
  // The contact spot is centred right under the ball.
  EXPECT_NEAR((contact.minX + contact.maxX) / 2, 0, 1e-4f);
  EXPECT_NEAR((contact.minZ + contact.maxZ) / 2, -5, 1e-4f);
  EXPECT_LT(contact.maxX - contact.minX, 0.5f);
}

TEST_F(SoftShadowsTest, ATallerCasterThrowsALongerShadowWithASofterEdge) {
  shadows.AddCaster(SoftShadows::Kind::Box, Place({0, 2.2f, -5}, {0.5f, 0.4f, 0.5f}));
  Build();
  const Bounds low = Measure(solid);
  Restart();
  shadows.AddCaster(SoftShadows::Kind::Box, Place({0, 2.6f, -5}, {0.5f, 1.2f, 0.5f}));
  Build();
  const Bounds high = Measure(solid);
  EXPECT_GT(high.maxZ, low.maxZ + 0.3f);
  EXPECT_GT(high.maxX, low.maxX + 0.2f);
  // Both start at the foot of the box (less their soft edge) on the side the light comes from.
  EXPECT_NEAR(low.minZ, high.minZ, 0.25f);
}

TEST_F(SoftShadowsTest, ARailAtTheEdgeKeepsItsShadowOnTheTable) {
  // The right rail's shadow falls outward, over the floor: it is kept to the top's bounds.
  shadows.AddCaster(SoftShadows::Kind::Box, Place({4.15f, 2.15f, -7}, {0.3f, 0.5f, 17.6f}));
  shadows.AddCaster(SoftShadows::Kind::Box, Place({0, 2.15f, 1.65f}, {8, 0.5f, 0.3f}));
  Build();
  const Bounds b = Measure(solid);
  EXPECT_LE(b.maxX, 4.0f);
  EXPECT_LE(b.maxZ, 1.5f);
  EXPECT_GE(b.minZ, -15.5f);
}

TEST_F(SoftShadowsTest, CastersThatStandOnNoTableOrLieFlatCastNothing) {
  const struct {
    const char* what;
    SoftShadows::Kind kind;
    Mat4 model;
  } cases[] = {
      {"a flat patch on the felt", SoftShadows::Kind::Box, Place({1, 2.01f, -3}, {1, 0.02f, 1})},
      {"a box beside the table", SoftShadows::Kind::Box, Place({7, 2.2f, -3}, {1, 0.4f, 1})},
      {"the floor under the table", SoftShadows::Kind::Box, Place({0, -0.5f, -7}, {60, 1, 60})},
      {"a ball fallen into a hole's pit", SoftShadows::Kind::Ball, Place({2, 1.2f, -5}, {0.5f, 0.5f, 0.5f})},
      {"a cylinder high above the table", SoftShadows::Kind::Cylinder, Place({0, 6, -5}, {1, 1, 1})},
  };
  for (const auto& c : cases) {
    Restart();
    shadows.AddCaster(c.kind, c.model);
    Build();
    EXPECT_TRUE(solid.empty() && spots.empty()) << c.what;
  }
}

TEST_F(SoftShadowsTest, TheLightPoolsOverEveryTableTop) {
  shadows.AddReceiver({4, 1.9f, -2}, {10, 2, 1.5f});
  const SoftShadows::Pool pool = shadows.pool();
  EXPECT_FLOAT_EQ(pool.x, 3);
  EXPECT_FLOAT_EQ(pool.z, -7);
  EXPECT_FLOAT_EQ(pool.halfX, 7);
  EXPECT_FLOAT_EQ(pool.halfZ, 8.5f);
  shadows.Begin(Vec3{0, -1, 0});
  EXPECT_EQ(shadows.pool().halfX, 0) << "no table, no pool";
}

}  // namespace
}  // namespace vx
