/*
 * Checks how bodies move in the physics world: falling and resting, forces, kinematic and dynamic
 * switching, movers that push, repeatability, scene loading and bad input. A test builds objects
 * with colliders and rigidbodies, advances the engine, and reads poses from the transforms and
 * speeds from the bodies. Control also runs the other way, as transforms moved by hand, by a tween
 * or by a path follower have to reach the simulation. Frames and fixed steps differ in length, so
 * several checks depend on which steps a frame contains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "physics_test_support.h"
#include "platform/core/scene_loader.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_components.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx {
namespace {

using test::MakeBall;
using test::MakeFloor;

class PhysicsBodyTest : public test::EngineFixture {
 protected:
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
};

// Builds a 14 by 15 triangle floor whose surface lies at the height of the given position, as the
// resting height of a ball on it shows. The engine creates the object, and the returned pointer is
// just a handle to it.
GameObject* MakeMeshFloor(Engine& engine, Vec3 position, std::vector<TableMesh::Hole> holes = {}) {
  GameObject* floor = engine.CreateObject("MeshFloor");
  floor->transform().SetPosition(position);
  floor->AddComponent<MeshCollider>()->SetMesh(TableMesh::FloorWithHoles(14, 15, holes));
  return floor;
}

TEST_F(PhysicsBodyTest, BallDroppedOnAFloorComesToRest) {
  // A box 1 high centred at -0.5 has its top at 0, level with the mesh floor, so one expected
  // height serves both balls. The distance of 20 along x keeps the two setups apart.
  MakeFloor(engine, 0, {10, 1, 10})->transform().SetPosition({-10, -0.5f, 0});
  MakeMeshFloor(engine, {10, 0, 0});
  GameObject* on_box = MakeBall(engine, {-10, 3, 0});
  GameObject* on_mesh = MakeBall(engine, {10, 3, 0.3f});
  Advance(0.5);
  EXPECT_LT(on_box->transform().position().y, 3.0f) << "gravity pulls the ball down";
  Advance(5.5);
  // The same limits hold for both shapes: a ball whose centre is 0.5 above the surface, nearly no
  // speed, and asleep. The sign of x tells which floor a failure belongs to.
  for (GameObject* ball : {on_box, on_mesh}) {
    SCOPED_TRACE(ball->transform().position().x < 0 ? "box floor" : "mesh floor");
    auto* rb = ball->GetComponent<Rigidbody>();
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "it rests on the floor's top";
    EXPECT_LT(rb->velocity().Length(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping()) << "a body at rest falls asleep";
  }
}

TEST_F(PhysicsBodyTest, NothingMovesAtTimeScaleZeroAndEverythingResumesAtOne) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 2, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  Advance(0.3);
  // Position and speed are compared exactly later, so even a tiny drift during the frozen two
  // seconds would fail the test.
  const Vec3 frozen_at = ball->transform().position();
  const Vec3 frozen_speed = ball->GetComponent<Rigidbody>()->velocity();
  const auto steps = world().stepCount();

  engine.time().SetTimeScale(0);
  Advance(2);
  EXPECT_EQ(world().stepCount(), steps) << "no fixed step runs at time scale 0";
  EXPECT_EQ(ball->transform().position(), frozen_at);
  EXPECT_EQ(ball->GetComponent<Rigidbody>()->velocity(), frozen_speed);

  engine.time().SetTimeScale(1);
  Advance(0.2);
  EXPECT_GT(world().stepCount(), steps);
  // At a speed of 3 it would cover 0.6 in 0.2 s; asking for 0.3 leaves room for what friction
  // takes.
  EXPECT_GT(ball->transform().position().x, frozen_at.x + 0.3f) << "it goes on with the speed it had";
}

TEST_F(PhysicsBodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    Vec3 push;
    float expected_vx;  // after one step, mass 2
  };
  // With mass 2 and a step of 0.02 s: an impulse of 4 gives 4 / 2 = 2, a velocity change ignores
  // the mass and gives 4, a force of 100 gives 100 / 2 * 0.02 = 1, and an acceleration of 100
  // gives 100 * 0.02 = 2.
  const Case cases[] = {
      {ForceMode::Impulse, {4, 0, 0}, 2.0f},
      {ForceMode::VelocityChange, {4, 0, 0}, 4.0f},
      {ForceMode::Force, {100, 0, 0}, 100.0f / 2 * 0.02f},
      {ForceMode::Acceleration, {100, 0, 0}, 100.0f * 0.02f},
  };
  world().SetGravity({});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* ball = MakeBall(engine, {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(2);
    rb->AddForce(c.push, c.mode);
    // Calling the step directly runs exactly one, whatever the frame length. The position check
    // below expects the new velocity to act within the same step: 2 * 0.02 = 0.04 for the impulse.
    world().OnFixedStep(0.02);
    EXPECT_NEAR(rb->velocity().x, c.expected_vx, 1e-3f);
    EXPECT_NEAR(ball->transform().position().x, c.expected_vx * 0.02f, 1e-4f) << "the pose is written back";
    // Each ball starts at the origin, so the last one has to be gone before the next is made, or
    // the two would overlap and push each other.
    engine.DestroyImmediate(ball);
  }
}

TEST_F(PhysicsBodyTest, BodiesSwitchBetweenKinematicAndDynamicAtAnyTime) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 3, 0}, 0.5f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  Advance(1);
  EXPECT_EQ(ball->transform().position(), (Vec3{0, 3, 0})) << "a kinematic body ignores gravity";
  rb->SetVelocity({5, 0, 0});
  Advance(0.2);
  EXPECT_EQ(ball->transform().position(), (Vec3{0, 3, 0})) << "nor does it take a velocity";

  rb->SetKinematic(false);
  Advance(0.3);
  EXPECT_LT(ball->transform().position().y, 2.8f) << "dynamic now: it falls";
  EXPECT_LT(rb->velocity().y, -1.0f);

  rb->SetKinematic(true);
  // Taken right after the switch, with no step in between, so any movement left over from the fall
  // would show up in the exact comparison.
  const Vec3 held = ball->transform().position();
  EXPECT_EQ(rb->velocity(), Vec3{}) << "becoming kinematic stops it";
  Advance(0.5);
  EXPECT_EQ(ball->transform().position(), held);

  // The waiting ball is placed, then shot.
  ball->transform().SetPosition({0, 0.5f, 0});
  // Some time passes between placing and shooting, so the body turns dynamic at a pose the world
  // has already taken over, and not in the middle of the jump.
  Advance(0.1);
  rb->SetKinematic(false);
  rb->AddForce({0, 0, 6}, ForceMode::Impulse);
  Advance(0.5);
  EXPECT_GT(ball->transform().position().z, 1.5f);
  // The speed of 5 along x given while the body was kinematic must not come back here.
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, TheGameMovingADynamicBodyByHandPlacesIt) {
  world().SetGravity({});
  GameObject* ball = MakeBall(engine, {0, 0, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Advance(0.5);
  // Before this the ball has run to about x = 0.5. Placing it changes the pose but keeps the
  // velocity of 1, so another 0.5 s ends at 10.5. The tolerance of 0.05 is the way covered in two
  // and a half steps of 0.02 s.
  ball->transform().SetPosition({10, 5, 0});
  Advance(0.5);
  EXPECT_NEAR(ball->transform().position().x, 10.5f, 0.05f) << "it goes on from where it was put, at its speed";
  EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-4f);
}

// The parameter names what drives the mover. The same expectations hold for both drivers, so a
// body moved by a tween and one moved by a path follower have to push alike.
class PhysicsPushTest : public PhysicsBodyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PhysicsPushTest, KinematicMoverPushesARestingBall) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 0.5f, 0});
  Advance(1);  // settled and asleep
  GameObject* mover = engine.CreateObject("Mover");
  mover->transform().SetPosition({-3, 0.5f, 0});
  mover->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 2});
  mover->AddComponent<Rigidbody>()->SetKinematic(true);
  // The parameter is a const char*, and comparing it directly with a literal would compare
  // addresses, hence the string. Both branches cover 6 units at 3 a second, which is what makes
  // the shared limits valid.
  if (std::string(GetParam()) == "tween") {
    engine.System<TweenSystem>().Move(mover->transform(), {3, 0.5f, 0}, 2.0).SetUpdate(TweenUpdate::Fixed);
  } else {
    auto* follower = mover->AddComponent<PathFollower>();
    follower->SetWaypoints({{-3, 0.5f, 0}, {3, 0.5f, 0}});
    follower->SetSpeed(3);
    // The box is 0.5 thick and 2 wide. Left unturned, it keeps its wide side towards the ball.
    follower->SetOrientToPath(false);
    follower->StartMove();
  }
  float fastest = 0;
  // 150 frames last 2.5 s, longer than the 2 s trip, so the mover has stopped by the end. The
  // ball's best speed is therefore collected on the way, since its final speed says little about
  // the push.
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    fastest = std::max(fastest, ball->GetComponent<Rigidbody>()->velocity().x);
  }
  EXPECT_NEAR(mover->transform().position().x, 3.0f, 1e-3f);
  // The mover's front ends at 3.25 and the ball has a radius of 0.5, so a ball that was pushed the
  // whole way ends beyond 3.75; one that was passed through would lie behind.
  EXPECT_GT(ball->transform().position().x, 3.2f) << "the ball was pushed ahead of the mover";
  EXPECT_GT(fastest, 2.5f) << "it was pushed at about the mover's speed";
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PhysicsPushTest, ::testing::Values("tween", "path"));

TEST_F(PhysicsBodyTest, AKinematicBodyDrivenEveryFrameMovesAtAnEvenSpeedStepAfterStep) {
  // Frames of 1/60 s and steps of 1/50 s: between two steps the mover moved one frame or two.
  GameObject* mover = engine.CreateObject("Mover");
  mover->AddComponent<BoxCollider>();
  auto* rb = mover->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  auto* follower = mover->AddComponent<PathFollower>();
  follower->SetWaypoints({{0, 0, 0}, {100, 0, 0}});
  follower->SetSpeed(3);
  follower->StartMove();
  GameObject* spinner = engine.CreateObject("Spinner");
  spinner->AddComponent<BoxCollider>()->SetSize({4, 0.5f, 0.5f});
  auto* spin = spinner->AddComponent<Rigidbody>();
  spin->SetKinematic(true);
  engine.System<TweenSystem>().RotateBy(spinner->transform(), {0, -360, 0}, 2).SetLoops(-1, LoopType::Incremental);
  // Counts the frames that were really compared, so the test cannot pass by skipping them all.
  int checked = 0;
  for (int i = 0; i < 60; ++i) {
    auto steps = world().stepCount();
    Frames(1);
    // Speed is looked at only after a frame that held a step, and not in the first two frames,
    // where the motion is just starting.
    if (i < 2 || world().stepCount() == steps) continue;
    // Dividing the way moved since the last step by the step length would not do: one frame of
    // 0.05 units gives 0.05 / 0.02 = 2.5 and two frames give 5, never an even 3.
    EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f) << "frame " << i;
    EXPECT_NEAR(spin->angularVelocity().y, -kPi, 0.05f) << "frame " << i << ": half a turn a second, clockwise";
    ++checked;
  }
  // 60 frames make 1 s, or about 50 steps, and a frame is shorter than a step, so hardly any two
  // steps share a frame.
  EXPECT_GT(checked, 40);
}

TEST_F(PhysicsBodyTest, AStaticColliderThatMovesPushesLikeAKinematicOne) {
  MakeFloor(engine);
  GameObject* ball = MakeBall(engine, {0, 0.5f, 0});
  GameObject* wall = engine.CreateObject("Wall");
  wall->transform().SetPosition({-2, 0.5f, 0});
  wall->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 2});
  Advance(0.5);
  // The wall has no rigidbody. It moves 4 units in 1 s and its front ends at 2.25, so the ball can
  // only be past 2.2 if it was carried along.
  engine.System<TweenSystem>().Move(wall->transform(), {2, 0.5f, 0}, 1.0).SetUpdate(TweenUpdate::Fixed);
  Advance(1.5);
  EXPECT_GT(ball->transform().position().x, 2.2f);
}

// --- determinism ---------------------------------------------------------------------------------

/// A busy table: a holed floor, walls, a spinning kinematic bar and balls shot in all directions.
std::vector<float> RunBusyTable(Engine& engine) {
  GameObject* floor = engine.CreateObject("Floor");
  floor->AddComponent<MeshCollider>()->SetMesh(
      TableMesh::FloorWithHoles(14, 15, {{-4, -4, 0.8f}, {3, 2, 0.8f}, {0, 5, 0.8f}}));
  // Sides 0 and 1 run along x at z = -7.5 and 7.5, sides 2 and 3 along z at x = -7 and 7, which
  // closes the edge of the 14 by 15 floor.
  for (int side = 0; side < 4; ++side) {
    GameObject* wall = engine.CreateObject("Wall");
    bool along_x = side < 2;
    wall->transform().SetPosition(along_x ? Vec3{0, 0.5f, side == 0 ? -7.5f : 7.5f} : Vec3{side == 2 ? -7.0f : 7.0f, 0.5f, 0});
    auto* box = wall->AddComponent<BoxCollider>();
    box->SetSize(along_x ? Vec3{14, 1, 0.3f} : Vec3{0.3f, 1, 15});
    box->SetMaterial({0.3f, 0, 0, 0.8f});
  }
  GameObject* bar = engine.CreateObject("Spinner");
  bar->transform().SetPosition({0, 0.4f, 0});
  bar->AddComponent<BoxCollider>()->SetSize({6, 0.8f, 0.3f});
  bar->AddComponent<Rigidbody>()->SetKinematic(true);
  engine.System<TweenSystem>().RotateBy(bar->transform(), {0, -360, 0}, 2).SetLoops(-1, LoopType::Incremental);
  std::vector<GameObject*> balls;
  for (int i = 0; i < 10; ++i) {
    // Neighbours are 1 apart in x and 0.3 in z, about 1.04 in all, while a ball is 0.6 across, so
    // none overlap at the start. At y = 0.3 they begin resting on the floor.
    GameObject* ball = MakeBall(engine, {-5.0f + i, 0.3f, -5.5f + 0.3f * i}, 0.3f);
    ball->GetComponent<SphereCollider>()->SetMaterial({0.4f, 0.01f, 0, 0.5f});
    // The directions come from fixed formulas in i and not from a random source, so each run gets
    // the same shots.
    ball->GetComponent<Rigidbody>()->AddForce({std::sin(i * 1.7f) * 6, 0, std::cos(i * 0.9f) * 6}, ForceMode::Impulse);
    balls.push_back(ball);
  }
  for (int frame = 0; frame < 600; ++frame) engine.RunFrame(1.0 / 60.0);
  std::vector<float> out;
  for (GameObject* ball : balls) {
    Vec3 p = ball->transform().position();
    Quat q = ball->transform().rotation();
    // Seven floats a ball, position first and then rotation; the stride in the comparing test
    // relies on this layout.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(PhysicsBodyTest, TheSameSceneWithTheSameInputsGivesBitIdenticalPositionsAfterTenSeconds) {
  std::vector<float> first, second;
  {
    // Each run has an engine of its own, not the fixture's, and the first is gone before the
    // second is built, so no state can pass between them.
    Engine run;
    first = RunBusyTable(run);
  }
  {
    Engine run;
    second = RunBusyTable(run);
  }
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and the
  // smallest rounding difference fails.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  int moved = 0;
  for (size_t i = 0; i < first.size(); i += 7) moved += first[i + 1] < 0.0f || std::fabs(first[i]) > 0.1f;
  EXPECT_GT(moved, 5) << "the balls did move about (some may have dropped into holes)";
}

// --- data files ----------------------------------------------------------------------------------

TEST_F(PhysicsBodyTest, PhysicsComponentsLoadFromASceneFile) {
  // Comes before the build because the scene names its components by type, and the registry has to
  // know those types by then.
  RegisterPhysicsComponents(engine.registry());
  auto result = SceneLoader(engine).Build(R"({"objects": [
    {"name": "Table", "components": [{"type": "MeshCollider", "floorSize": [14, 15],
       "floorHoles": [[3, 4, 0.6]], "friction": 0.8}],
     "children": [{"name": "Hole", "position": [3, -0.3, 4],
       "components": [{"type": "CylinderCollider", "radius": 0.6, "height": 0.4, "isTrigger": true}]}]},
    {"name": "Ball", "position": [-2, 2, 0], "components": [
       {"type": "SphereCollider", "radius": 0.25, "restitution": 0.2},
       {"type": "Rigidbody", "mass": 0.5, "drag": 0.1, "angularDrag": 0.2, "isKinematic": false}]},
    {"name": "Wall", "position": [0, 0.5, -7], "components": [{"type": "BoxCollider", "size": [14, 1, 0.5],
       "center": [0, 0.1, 0]}]}
  ]})", "Scenes/Physics");
  ASSERT_TRUE(result.ok);
  engine.ResumeAwake();
  // The roots returned by the build are woken one by one here, before anything is looked up or
  // simulated.
  for (GameObject* root : result.roots) engine.Wake(root);

  GameObject* ball = engine.Find("Ball");
  auto* rb = ball->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 0.5f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
  EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius(), 0.25f);
  EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->material().restitution, 0.2f);
  EXPECT_TRUE(engine.Find("Table/Hole")->GetComponent<CylinderCollider>()->isTrigger());
  EXPECT_FALSE(engine.Find("Table")->GetComponent<MeshCollider>()->mesh().triangles.empty())
      << "the floor was generated from its size and holes";
  Advance(3);
  // The ball falls at x = -2, z = 0, well away from the hole at 3, 4, so it lands on solid floor
  // and rests at its radius, 0.25.
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f) << "the ball rests on the generated floor";
}

TEST_F(PhysicsBodyTest, BadSettingsAreReportedAndReplacedBySafeOnes) {
  test::LogCapture log;
  GameObject* ball = engine.CreateObject("Ball");
  // Inactive while it is set up, so the collider joins the world only on activation. The mass is
  // refused by the setter already, before that.
  ball->SetActive(false);
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->SetRadius(-1);
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetMass(-3);
  EXPECT_TRUE(log.Contains("mass")) << "a refused mass says so";
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  ball->SetActive(true);
  EXPECT_TRUE(log.Contains("radius must be above 0"));
  Advance(0.5);
  // Gravity is still on, so a body that had joined the simulation would have fallen within this
  // half second.
  EXPECT_EQ(ball->transform().position(), Vec3{}) << "a body without a shape stays out of the simulation";

  GameObject* runaway = MakeBall(engine, {5, 5, 5});
  runaway->GetComponent<Rigidbody>()->AddForce({NAN, 0, 0}, ForceMode::Impulse);
  EXPECT_TRUE(log.Contains("a force that is not a number refused"));
  GameObject* lost = MakeBall(engine, {8, 5, 5});
  // Lets the world take in the ball at a good pose first, so that there is a place for it to stay
  // when the bad one arrives.
  Advance(0.1);
  lost->transform().SetPosition({NAN, 0, 0});
  Advance(0.1);
  EXPECT_TRUE(log.Contains("not a number; it stays where it was"));
  // The ray points straight down through x = 5, z = 5, where the first ball is falling. A hit
  // shows that the refused force did not spoil its pose.
  EXPECT_TRUE(world().Raycast({5, 10, 5}, {0, -1, 0})) << "queries still work";
  EXPECT_FALSE(world().Raycast({NAN, 10, 5}, {0, -1, 0}));

  GameObject* box = engine.CreateObject("Bad");
  // There are two vertices, so index 7 in the first triangle points past the end, and the second
  // triangle uses vertex 0 twice and has no area. With both dropped nothing is left, which
  // explains the two messages.
  box->AddComponent<MeshCollider>()->SetMesh({{{0, 0, 0}, {1, 0, 0}}, {0, 1, 7, 0, 0, 1}});
  EXPECT_TRUE(log.Contains("triangles with wrong indices"));
  EXPECT_TRUE(log.Contains("no triangles"));
}

}  // namespace
}  // namespace vx
