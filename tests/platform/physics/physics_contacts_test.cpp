/*
 * Checks the contact and trigger notifications that the physics world sends to components. A test
 * puts logging components or callbacks on two objects, lets them meet, and compares the recorded
 * lines and collision data with what each side should hear. Notifications arrive while the engine
 * advances, and several tests have a handler push or destroy a body right there, so the pair
 * bookkeeping has to survive changes made from inside a callback. Components are told in the order
 * they were added, which some tests depend on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_support.h"
#include "platform/physics/cylinder_collider.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

using test::ContactLog;
using test::MakeBall;
using test::MakeFloor;

class PhysicsContactsTest : public test::EngineFixture {
 protected:
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
};

/// Runs a callback from one notification kind, then stays quiet.
class Hook : public Component {
 public:
  // Either callback may be left unset. The overrides test it before the call because calling an
  // empty std::function throws.
  std::function<void(const Collision&)> on_enter;
  std::function<void(Collider&)> on_trigger;
  void OnCollisionEnter(const Collision& c) override {
    if (on_enter) on_enter(c);
  }
  void OnTriggerEnter(Collider& other) override {
    if (on_trigger) on_trigger(other);
  }
};

TEST_F(PhysicsContactsTest, RestingBallReportsAStartThenAStayEveryStepThenAnEndWhenLifted) {
  GameObject* floor = MakeFloor(engine);
  auto* floor_log = floor->AddComponent<ContactLog>();
  GameObject* ball = MakeBall(engine, {0, 1, 0});
  auto* log = ball->AddComponent<ContactLog>();
  Advance(1);
  ASSERT_EQ(log->Count("enter Floor"), 1);
  // Both counters are read at the same moment, so their growth over the next 2 s can be compared
  // one to one: each step must bring exactly one stay, asleep or not.
  const auto steps_at_start = world().stepCount();
  const int stays_at_start = log->Count("stay Floor");
  Advance(2);  // the ball is asleep for most of it: the contact still lasts
  EXPECT_EQ(log->Count("stay Floor") - stays_at_start, static_cast<int>(world().stepCount() - steps_at_start));
  EXPECT_EQ(log->Count("exit Floor"), 0);

  auto* rb = ball->GetComponent<Rigidbody>();
  // Kinematic keeps the ball up at y = 3. A dynamic one would fall back, and a second landing
  // would upset the counts of one enter and one exit.
  rb->SetKinematic(true);
  ball->transform().SetPosition({0, 3, 0});
  const int stays_before_lift = log->Count("stay Floor");
  Advance(0.5);
  EXPECT_EQ(log->Count("exit Floor"), 1);
  EXPECT_EQ(log->Count("enter Floor"), 1);
  EXPECT_EQ(log->Count("stay Floor"), stays_before_lift) << "no stay once lifted";
  EXPECT_EQ(log->lines.back(), "exit Floor");
  EXPECT_EQ(floor_log->Count("enter Ball"), 1) << "the other object is told too";
  EXPECT_EQ(floor_log->Count("exit Ball"), 1);
}

TEST_F(PhysicsContactsTest, EveryComponentOfBothObjectsHearsOfTheOtherCollider) {
  GameObject* floor = MakeFloor(engine);
  auto* floor_log = floor->AddComponent<ContactLog>();
  GameObject* ball = MakeBall(engine, {0, 1, 0});
  auto* first = ball->AddComponent<ContactLog>();
  auto* second = ball->AddComponent<ContactLog>();
  Advance(1);
  // Stops the test if nothing was recorded, since front() on an empty vector is undefined.
  ASSERT_FALSE(first->collisions.empty());
  // Two components of the same object must get the same notifications in the same order.
  EXPECT_EQ(first->lines, second->lines);
  const Collision& on_ball = first->collisions.front();
  EXPECT_EQ(on_ball.collider, floor->GetComponent<Collider>());
  EXPECT_EQ(on_ball.gameObject, floor);
  EXPECT_EQ(on_ball.rigidbody, nullptr) << "the floor is static";
  EXPECT_NEAR(on_ball.normal.y, 1.0f, 1e-3f) << "the normal points from the floor to the ball";
  EXPECT_NEAR(on_ball.point.y, 0.0f, 0.1f);
  // The value is the floor's velocity minus the ball's, 0 - (-v). Falling 0.5, from y = 1 to
  // contact at 0.5, gives about 3.1 at a gravity of 9.81, so the speed has to be the one from
  // before the landing stops the ball.
  EXPECT_GT(on_ball.relativeVelocity.y, 3.0f) << "seen from the ball as it lands, the floor comes up at it";

  const Collision& on_floor = floor_log->collisions.front();
  EXPECT_EQ(on_floor.collider, ball->GetComponent<Collider>());
  EXPECT_EQ(on_floor.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(on_floor.normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsContactsTest, BallRollingOverATriggerReportsOneEntryAndOneExit) {
  MakeFloor(engine);
  GameObject* hole = engine.CreateObject("Hole");
  // With a height of 0.2 and its centre at 0.1 the cylinder stands right on the floor, so the two
  // static shapes touch. The last check relies on this.
  hole->transform().SetPosition({0, 0.1f, 0});
  auto* cylinder = hole->AddComponent<CylinderCollider>();
  cylinder->SetRadius(1);
  cylinder->SetHeight(0.2f);
  cylinder->SetTrigger(true);
  auto* hole_log = hole->AddComponent<ContactLog>();
  GameObject* ball = MakeBall(engine, {-5, 0.5f, 0});
  auto* log = ball->AddComponent<ContactLog>();
  // The ball starts 5 units before the centre of a trigger of radius 1 and crosses it completely,
  // so both an entry and an exit have to follow.
  ball->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  Advance(4);
  EXPECT_GT(ball->transform().position().x, 3.0f) << "the trigger does not stop the ball";
  EXPECT_EQ(log->Count("trigger-enter Hole"), 1);
  EXPECT_EQ(log->Count("trigger-exit Hole"), 1);
  EXPECT_EQ(hole_log->Count("trigger-enter Ball"), 1);
  EXPECT_EQ(hole_log->Count("trigger-exit Ball"), 1);
  EXPECT_EQ(hole_log->Count("enter Ball") + hole_log->Count("stay Ball"), 0) << "no collision with a trigger";
  EXPECT_EQ(hole_log->Count("trigger-enter Floor"), 0) << "a static trigger does not feel the static floor";
}

TEST_F(PhysicsContactsTest, ATriggerOnAMovingBodyFeelsStaticColliders) {
  GameObject* wall = MakeFloor(engine, 1, {1, 2, 4}, "Wall");
  wall->transform().SetPosition({3, 1, 0});
  GameObject* mover = engine.CreateObject("Mover");
  mover->AddComponent<Rigidbody>()->SetKinematic(true);
  // The body is on the parent and the collider on the child. The log is on the child too, so the
  // entry has to reach the collider's own object.
  GameObject* sensor = engine.CreateObject("Sensor", &mover->transform());
  sensor->transform().SetLocalPosition({0.5f, 1, 0});
  auto* box = sensor->AddComponent<BoxCollider>();
  box->SetSize({1, 1, 1});
  box->SetTrigger(true);
  auto* log = sensor->AddComponent<ContactLog>();
  GameObject* loose = engine.CreateObject("LooseSensor");  // no body at all: moving makes it kinematic
  // At z = 1.5 this sensor passes beside the first one, while the wall, 4 deep, reaches from z =
  // -2 to 2 and meets both.
  loose->transform().SetPosition({0, 1, 1.5f});
  auto* loose_box = loose->AddComponent<BoxCollider>();
  loose_box->SetTrigger(true);
  auto* loose_log = loose->AddComponent<ContactLog>();
  // Gives both sensors time to join the world at rest before they start to move.
  Frames(2);
  // 60 moves of 0.05 make 3 units. The sensor's front goes from x = 1 to 4 and the wall begins at
  // 2.5, so it enters on the way and is still inside at the end.
  for (int i = 0; i < 60; ++i) {
    mover->transform().Translate({0.05f, 0, 0});
    loose->transform().Translate({0.05f, 0, 0});
    Frames(1);
  }
  EXPECT_EQ(log->Count("trigger-enter Wall"), 1);
  EXPECT_EQ(loose_log->Count("trigger-enter Wall"), 1) << "a trigger that moves without a body feels walls too";
}

TEST_F(PhysicsContactsTest, AHandlerThatDestroysTheBallDuringANotificationIsSafe) {
  struct Case {
    const char* name;
    bool hook_on_ball;  // else on the floor
    bool trigger;
  };
  const Case cases[] = {{"ball destroys itself", true, false},
                        {"floor destroys the ball", false, false},
                        {"trigger destroys the ball", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* floor = MakeFloor(engine);
    floor->GetComponent<BoxCollider>()->SetTrigger(c.trigger);
    GameObject* ball = MakeBall(engine, {0, 1, 0});
    auto* before = ball->AddComponent<ContactLog>();
    // The hook's owner decides whether the ball is destroyed by a component of its own or by the
    // other side of the pair. The third case reaches the hook through the trigger callback.
    GameObject* hook_owner = c.hook_on_ball ? ball : floor;
    auto* hook = hook_owner->AddComponent<Hook>();
    auto destroy = [&engine = engine, ball] { engine.Destroy(ball); };
    hook->on_enter = [destroy](const Collision&) { destroy(); };
    hook->on_trigger = [destroy](Collider&) { destroy(); };
    // Added after the hook, so the ball in the first case has one component before and one after
    // the one that destroys it.
    auto* after = ball->AddComponent<ContactLog>();
    auto* floor_log = floor->AddComponent<ContactLog>();
    // Counted with floor and ball in place; the later check expects one less, so the ball's entry
    // must be gone and the floor's must remain.
    const size_t objects_before = world().bulletObjectCount();

    Advance(1);
    EXPECT_EQ(engine.Find("Ball"), nullptr);
    EXPECT_EQ(world().bulletObjectCount(), objects_before - 1) << "the ball left the world";
    EXPECT_LE(floor_log->lines.size(), 1u) << "at most the start told before the ball went, nothing after";
    (void)before;
    (void)after;
    // The pair has to be forgotten as well, or a later step would report a contact with an object
    // that no longer exists.
    EXPECT_EQ(world().touchingPairCount(), 0u);
    // Clears the scene so that the next case's ball meets only its own floor.
    engine.DestroyImmediate(floor);
  }
}

TEST_F(PhysicsContactsTest, ComponentsAfterTheDestroyingOneAreNotToldAndNothingFollows) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 1, 0});
  auto* before = ball->AddComponent<ContactLog>();
  auto* hook = ball->AddComponent<Hook>();
  hook->on_enter = [this, ball](const Collision&) { engine.Destroy(ball); };
  ContactLog* after = ball->AddComponent<ContactLog>();
  // The reference turns false once the component is destroyed. The loop tests it before every
  // read, where the plain pointer would dangle.
  Ref<ContactLog> after_ref(after);
  int steps_with_lines = 0;
  for (int i = 0; i < 60 && after_ref; ++i) {
    Frames(1);
    steps_with_lines += after_ref ? static_cast<int>(after_ref->lines.size()) : 0;
  }
  // The log is read after each frame while it still exists, so a line written between the landing
  // and the removal would be counted.
  EXPECT_EQ(steps_with_lines, 0) << "a component after the one that destroyed the ball is skipped";
  EXPECT_FALSE(after_ref) << "and the ball is gone";
  (void)before;
}

TEST_F(PhysicsContactsTest, AHandlerMayPushTheBallAndThePushTakesEffect) {
  MakeFloor(engine);
  GameObject* pad = engine.CreateObject("Arrow");
  pad->transform().SetPosition({0, 0.25f, 0});
  auto* box = pad->AddComponent<BoxCollider>();
  box->SetSize({1, 0.5f, 1});
  box->SetTrigger(true);
  auto* hook = pad->AddComponent<Hook>();
  hook->on_trigger = [](Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    rb->SetVelocity({});
    // Clearing the spin matters too: a ball that still rolls would be driven on along x by
    // friction after its speed was set to 0.
    rb->SetAngularVelocity({});
    rb->AddForce({0, 0, 5}, ForceMode::Impulse);
  };
  GameObject* ball = MakeBall(engine, {-4, 0.5f, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  Advance(2.5);
  Vec3 p = ball->transform().position();
  // The pad's edge is at -0.5 and the ball's radius is 0.5, so they meet when the centre is at -1.
  // At a speed of 4 a step of 0.02 s covers 0.08, so the tolerance allows for nearly two steps.
  EXPECT_NEAR(p.x, -1.0f, 0.15f) << "the push, when the ball reached the pad's edge, stopped its run along x";
  EXPECT_GT(p.z, 5.0f) << "and sent it along z";
}

TEST_F(PhysicsContactsTest, AColliderThatLeavesTheWorldEndsItsContactsSilently) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 0.5f, 0});
  auto* log = ball->AddComponent<ContactLog>();
  Advance(0.5);
  ASSERT_EQ(log->Count("enter Floor"), 1);
  // Deactivating takes the collider out of the world while it touches the floor. Unlike lifting
  // the ball, this sends no exit, so a handler that counts enters against exits cannot expect them
  // to balance.
  ball->SetActive(false);
  Advance(0.5);
  ball->SetActive(true);
  Advance(0.5);
  EXPECT_EQ(log->Count("exit Floor"), 0);
  EXPECT_EQ(log->Count("enter Floor"), 2) << "back in the world, the contact starts again";
}

TEST_F(PhysicsContactsTest, PartsOfOneBodyReportTheirOwnColliderAndNeverTouchEachOther) {
  MakeFloor(engine);
  GameObject* cart = engine.CreateObject("Cart");
  cart->transform().SetPosition({0, 1, 0});
  auto* left = cart->AddComponent<BoxCollider>();
  left->SetSize({0.5f, 0.5f, 0.5f});
  left->SetCenter({-1, 0, 0});
  auto* right = cart->AddComponent<BoxCollider>();
  right->SetSize({0.5f, 0.5f, 0.5f});
  // The undersides are at 1 - 0.25 = 0.75 on the left and 1.5 - 0.25 = 1.25 on the right, a gap of
  // 0.5 that makes the order of landing certain.
  right->SetCenter({1, 0.5f, 0});  // lower on the left: the left box lands first
  cart->AddComponent<Rigidbody>();
  GameObject* floor_object = engine.Find("Floor");
  auto* floor_log = floor_object->AddComponent<ContactLog>();
  Advance(0.6);
  ASSERT_FALSE(floor_log->collisions.empty());
  // The reported collider has to be the box that touched, not just some collider of the cart.
  EXPECT_EQ(floor_log->collisions.front().collider, left);
  Advance(2);
  // Pairs are counted per collider and not per body: left with floor and right with floor. A third
  // pair would mean that the two boxes of the cart touch each other.
  EXPECT_EQ(world().touchingPairCount(), 2u) << "both feet on the floor, one pair each";
}

}  // namespace
}  // namespace vx
