/*
 * Casts rays through small hand-placed scenes and compares what the physics world reports with
 * distances worked out from the box and ball sizes. Box and MakeBall set up the colliders, and the
 * tests then call Raycast directly, mostly without running a frame first. So the answers must come
 * from the current transforms and destruction state, not from the last step.
 */
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

using test::MakeBall;

class PhysicsRaycastTest : public test::EngineFixture {
 protected:
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
  // Boxes are 1 deep along z, so the struck face lies 0.5 nearer than the centre. No Rigidbody is
  // added, which is why a hit on one reports a null rigidbody.
  GameObject* Box(const char* name, Vec3 at, bool trigger = false) {
    GameObject* o = engine.CreateObject(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 1});
    box->SetTrigger(trigger);
    return o;
  }
};

TEST_F(PhysicsRaycastTest, TheFirstColliderAlongTheRayIsHitWithItsPointNormalAndDistance) {
  GameObject* near_box = Box("Near", {0, 0, 5});
  Box("Far", {0, 0, 10});
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float max_distance;
    const char* hit;  // null: nothing
    float distance;
  };
  // From z = 0 the near face is at 5 - 0.5 = 4.5, beyond a limit of 4. From z = 20 the far box's
  // face is at 10.5, so the distance is 9.5 although the direction has length 2: distances are in
  // world units, not multiples of the direction.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit, "Near", 4.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, nullptr, 0},
      {"from behind", {0, 0, 20}, {0, 0, -2}, PhysicsWorld::kNoLimit, "Far", 9.5f},
      {"beside", {3, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit, nullptr, 0},
      {"away", {0, 0, 0}, {0, 0, -1}, PhysicsWorld::kNoLimit, nullptr, 0},
      {"no direction", {0, 0, 0}, {0, 0, 0}, PhysicsWorld::kNoLimit, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = world().Raycast(c.origin, c.direction, c.max_distance);
    if (!c.hit) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, c.direction.z > 0 ? -1.0f : 1.0f, 1e-3f);
    Vec3 expected_point = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(Vec3::Distance(hit->point, expected_point), 0.0f, 1e-3f);
  }
  auto hit = world().Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near_box->GetComponent<Collider>());
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(PhysicsRaycastTest, TriggersAreHitOnlyWhenAsked) {
  Box("Sensor", {0, 0, 3}, true);
  Box("Wall", {0, 0, 6});
  EXPECT_EQ(world().Raycast({0, 0, 0}, {0, 0, 1})->gameObject->name(), "Wall");
  EXPECT_EQ(world().Raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit, true)->gameObject->name(), "Sensor");
}

TEST_F(PhysicsRaycastTest, RaysSeeObjectsWhereTheyAreNowAndNotThoseBeingDestroyed) {
  GameObject* ball = MakeBall(engine, {0, 0, 0}, 0.5f, true);
  Frames(1);
  ball->transform().SetPosition({5, 0, 5});  // placed in this frame, before any step
  auto hit = world().Raycast({5, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, ball);
  EXPECT_EQ(hit->rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

  // No frame runs between this call and the cast, so the ball must drop out of ray results as soon
  // as its destruction is requested.
  engine.Destroy(ball);
  EXPECT_FALSE(world().Raycast({5, 0, 0}, {0, 0, 1})) << "a ball being destroyed is already gone for rays";
}

TEST_F(PhysicsRaycastTest, ARayNamesThePartOfABodyItHits) {
  GameObject* cart = engine.CreateObject("Cart");
  auto* left = cart->AddComponent<BoxCollider>();
  // Both boxes belong to one object and one body, so only the hit's collider can tell the two
  // sides apart.
  left->SetCenter({-2, 0, 0});
  auto* right = cart->AddComponent<BoxCollider>();
  right->SetCenter({2, 0, 0});
  cart->AddComponent<Rigidbody>()->SetKinematic(true);
  EXPECT_EQ(world().Raycast({2, 0, -5}, {0, 0, 1})->collider, right);
  EXPECT_EQ(world().Raycast({-2, 0, -5}, {0, 0, 1})->collider, left);
  EXPECT_FALSE(world().Raycast({0, 0, -5}, {0, 0, 1})) << "nothing between the parts";
}

}  // namespace
}  // namespace vx
