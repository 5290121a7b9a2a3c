/*
 * Checks triangulated floors with holes in two ways: as bare geometry, and as collision surfaces
 * inside a running engine. The geometry tests build a floor, reduce it to a few sums with Measure,
 * and compare these with values worked out from the floor's size and its holes. The collider tests
 * hand such a mesh to a MeshCollider, then step frames or cast rays to see how bodies and rays
 * meet it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/table_mesh.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx {
namespace {

using test::MakeBall;

struct MeshStats {
  double area = 0;
  int down_facing = 0;
  int slivers = 0;          // smallest angle under 5 degrees
  int inside_a_hole = 0;    // triangles whose centroid lies in a hole
};

// Areas are summed without sign, so an overlap raises the total and a gap lowers it, instead of
// opposite orientations cancelling out.
MeshStats Measure(const MeshData& mesh, const std::vector<TableMesh::Hole>& holes) {
  MeshStats s;
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    Vec3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
         c = mesh.vertices[mesh.triangles[t + 2]];
    Vec3 n = Vec3::Cross(b - a, c - a);
    s.area += n.Length() / 2;
    // Zero counts too, so a vertical or zero-area triangle fails the facing check like a downward
    // one.
    s.down_facing += n.y <= 0;
    auto angle = [](Vec3 p, Vec3 q, Vec3 r) {
      Vec3 u = (q - p).Normalized(), v = (r - p).Normalized();
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
      // NaN < 5 is false, so without the clamp a needle would go uncounted.
      return std::acos(Clamp(Vec3::Dot(u, v), -1, 1)) * kRadToDeg;
    };
    float smallest = std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
    s.slivers += smallest < 5.0f;
    Vec3 centroid = (a + b + c) / 3;
    for (const auto& h : holes) s.inside_a_hole += std::hypot(centroid.x - h.x, centroid.z - h.z) < h.radius;
  }
  return s;
}

TEST(TableMeshTest, FloorWithHolesCoversTheFloorExceptTheHoles) {
  struct Case {
    const char* name;
    std::vector<TableMesh::Hole> holes;
  };
  std::vector<TableMesh::Hole> twelve;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) twelve.push_back({-4.5f + 3 * col, -4.0f + 4 * row, 0.6f + 0.05f * col});
  const Case cases[] = {
      {"no hole", {}},
      {"one hole", {{1, -2, 0.8f}}},
      {"holes in a row (bridges meet earlier holes)", {{-4, 0, 0.7f}, {-2, 0, 0.7f}, {0, 0, 0.7f}, {2, 0, 0.7f}}},
      {"holes close together", {{0, 0, 1}, {2.05f, 0, 1}, {1, 1.8f, 0.5f}}},
      {"twelve holes", twelve},
  };
  const int segments = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    MeshData mesh = TableMesh::FloorWithHoles(14, 15, c.holes, segments);
    EXPECT_TRUE(log.Warnings().empty()) << "the triangle count matches the floor's shape";
    double holes_area = 0;
    // A cut hole is a polygon, not a circle: radius 0.8 with 24 segments takes 0.5 * 24 * 0.64 *
    // sin(15 degrees) = 1.988, while the circle would take 2.011, a difference well beyond the
    // 1e-3 tolerance.
    for (const auto& hole : c.holes) holes_area += 0.5 * segments * hole.radius * hole.radius * std::sin(2 * kPi / segments);
    MeshStats s = Measure(mesh, c.holes);
    EXPECT_NEAR(s.area, 14.0 * 15.0 - holes_area, 1e-3) << "no gap, no overlap";
    EXPECT_EQ(s.down_facing, 0) << "every triangle faces up";
    EXPECT_EQ(s.inside_a_hole, 0);
    EXPECT_EQ(s.slivers, 0) << "edge flips leave no needle-thin triangles";
    for (const Vec3& v : mesh.vertices) {
      EXPECT_EQ(v.y, 0.0f);
      EXPECT_LE(std::fabs(v.x), 7.0f);
      EXPECT_LE(std::fabs(v.z), 7.5f);
    }
  }
}

TEST(TableMeshTest, HolesThatCannotBeCutAreLeftOutWithAWarning) {
  struct Case {
    const char* name;
    TableMesh::Hole bad;
    const char* message;
  };
  const Case cases[] = {
      {"over the border", {6.8f, 0, 0.5f}, "reaches the border"},
      {"over another hole", {0.5f, 0, 1}, "overlaps another hole"},
      {"without a radius", {3, 3, 0}, "no valid radius"},
      {"not a number", {NAN, 3, 1}, "no valid radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    MeshData mesh = TableMesh::FloorWithHoles(14, 15, {{0, 0, 1}, c.bad}, 16);
    EXPECT_TRUE(log.Contains(c.message));
    int on_good_hole = 0;
    // Rim corners lie one radius from the origin, so 16 segments must give 16 such vertices; a rim
    // vertex stored twice would break the count too.
    for (const Vec3& v : mesh.vertices) on_good_hole += std::fabs(std::hypot(v.x, v.z) - 1.0f) < 1e-4f;
    EXPECT_EQ(on_good_hole, 16) << "the good hole is still cut";
  }
  test::LogCapture log;
  EXPECT_TRUE(TableMesh::FloorWithHoles(0, 15, {}).triangles.empty());
  EXPECT_TRUE(log.Contains("width and depth must be above 0"));
}

class MeshColliderTest : public test::EngineFixture {};

TEST_F(MeshColliderTest, BallsFallThroughTheHolesAndRollOverTheRestOfTheFloor) {
  GameObject* table = engine.CreateObject("Table");
  table->AddComponent<MeshCollider>()->SetMesh(TableMesh::FloorWithHoles(14, 15, {{2, 3, 0.7f}, {-3, -4, 0.7f}}));
  GameObject* over_hole = MakeBall(engine, {2, 1, 3}, 0.3f);
  // The ball starts touching the floor, its centre one radius up, and its path along z = 1 passes
  // clear of both holes, which span z 2.3 to 3.7 and -4.7 to -3.3.
  GameObject* rolling = MakeBall(engine, {-6, 0.3f, 1}, 0.3f);
  rolling->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  float lowest = 1, highest = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // The first 11 frames are left out so that settling into contact doesn't count as sinking or
    // bumping.
    if (i > 10) {
      lowest = std::min(lowest, rolling->transform().position().y);
      highest = std::max(highest, rolling->transform().position().y);
    }
  }
  EXPECT_LT(over_hole->transform().position().y, -1.0f) << "a real hole: the ball drops through";
  EXPECT_GT(rolling->transform().position().x, -3.0f) << "it rolled across several triangles";
  EXPECT_NEAR(lowest, 0.3f, 0.01f) << "rolling over the seams between triangles, the ball neither sinks";
  EXPECT_NEAR(highest, 0.3f, 0.01f) << "nor bumps";
  EXPECT_NEAR(rolling->transform().position().z, 1.0f, 0.01f) << "nor is it pushed sideways";
}

TEST_F(MeshColliderTest, AScaledMeshFollowsItsObjectsScale) {
  GameObject* table = engine.CreateObject("Table");
  table->transform().SetLocalScale({2, 1, 2});
  // The 2 by 2 floor reaches 1 from its centre and, scaled by 2, reaches 2: a ray at 1.8 hits only
  // if the scale is applied, and one at 2.2 must miss.
  table->AddComponent<MeshCollider>()->SetMesh(TableMesh::FloorWithHoles(2, 2, {}));
  auto inside = engine.System<PhysicsWorld>().Raycast({1.8f, 1, 1.8f}, {0, -1, 0});
  ASSERT_TRUE(inside);
  EXPECT_NEAR(inside->point.y, 0.0f, 1e-4f);
  EXPECT_FALSE(engine.System<PhysicsWorld>().Raycast({2.2f, 1, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace vx
