// The table elements on the real physics, placed on a running level's table: the colour rule of
// arrows, slowers, spin pads and switches, the switch's countdown and the arrows it turns, black
// holes, and the moving elements (in game time, movers that stop for each other).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/engine.h"
#include "platform/motion/path_follower.h"
#include "platform/motion/waypoint_path.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/arrow_collider_ai.h"
#include "play/elements/black_hole_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/path_mover.h"
#include "play/elements/slower_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/elements/switch_collider_ai.h"
#include "play/play_fixture.h"
#include "play/table_seed.h"

namespace vx::test {
namespace {

constexpr float kBallY = 2.25f;

class ElementsTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(10102);
    PlayLevel(10102);  // blue hole at (-2, -10), yellow at (2, -7): the elements go nearer the launch spot
    ASSERT_EQ(Gc().CurState(), States::Playing);
  }
  void TearDown() override { TableSeed::SetFixed(std::nullopt); }

  /// An element prefab on the table at (x, z), turned by `yaw` degrees about y.
  GameObject* Place(const std::string& prefab, float x, float z, float yaw = 0) {
    GameObject* o = engine.System<PrefabLibrary>().Instantiate("Prefabs/Elements/" + prefab, &Table().transform());
    EXPECT_NE(o, nullptr) << prefab;
    if (o == nullptr) return nullptr;
    o->transform().SetLocalPosition({x, 2.0f, z});
    o->transform().SetLocalEulerAngles({0, yaw, 0});
    Frames(1);  // started
    return o;
  }
  /// A ball of a colour rolling from (x, z) with a velocity along the table.
  BallAI* Roll(ColorEnum color, float x, float z, Vec3 velocity) {
    GameObject* o = engine.System<PrefabLibrary>().Instantiate("Prefabs/Ball", Vec3{x, kBallY, z});
    EXPECT_NE(o, nullptr);
    BallAI* ball = o->GetComponent<BallAI>();
    ball->Setup(color, &Balls(), &Table());
    ball->body()->SetVelocity(velocity);
    return ball;
  }
  /// Runs until the physics world has taken n more steps.
  void Steps(int n) {
    const auto until = engine.System<PhysicsWorld>().stepCount() + static_cast<std::uint64_t>(n);
    while (engine.System<PhysicsWorld>().stepCount() < until) Frames(1);
  }
  static float Horizontal(const Vec3& v) { return std::hypot(v.x, v.z); }
};

TEST_F(ElementsTest, ArrowsPushBallsThatPassTheColourRuleAlongTheirDirection) {
  struct Case {
    ColorEnum arrow, ball;
    bool pushed;
  } cases[] = {
      {ColorEnum::Blue, ColorEnum::Blue, true},      {ColorEnum::Blue, ColorEnum::NoColor, true},
      {ColorEnum::Blue, ColorEnum::Red, false},      {ColorEnum::NoColor, ColorEnum::Red, true},
      {ColorEnum::NoColor, ColorEnum::Green, true},  {ColorEnum::Yellow, ColorEnum::Green, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.arrow)) + " arrow, " + std::string(ToString(c.ball)) + " ball");
    GameObject* arrow = Place("Arrow", 0, -4.5f, 90);  // forward +x
    ASSERT_NE(arrow, nullptr);
    arrow->GetComponent<ArrowAI>()->Color = c.arrow;
    const size_t played = Sounds().size();
    BallAI* ball = Roll(c.ball, 0, -3.2f, {0, 0, -3});
    Advance(0.6);
    const Vec3 v = ball->body()->velocity();
    if (c.pushed) {
      // Stopped, then 6.5 N s along +x on a 1.5 kg ball: about 4.3 units a second, slowing on the felt.
      EXPECT_GT(v.x, 2.5f);
      EXPECT_NEAR(v.z, 0.0f, 0.3f);
      EXPECT_EQ(Sounds().size(), played + 1);
      EXPECT_EQ(Sounds().back(), "Arrow");
    } else {
      EXPECT_NEAR(v.x, 0.0f, 0.1f);
      EXPECT_LT(v.z, -1.3f) << "rolled through unchanged";
      EXPECT_EQ(Sounds().size(), played);
    }
    engine.Destroy(&ball->gameObject());
    engine.Destroy(arrow);
    Frames(2);
  }
}

TEST_F(ElementsTest, ArrowAndSwitchFeelBallsOnlyThroughTheRelayOnTheirTriggerChild) {
  GameObject* arrow = Place("Arrow", 0, -4.5f, 90);
  GameObject* twin = Place("Arrow", 2.5f, -7.5f, 90);  // the same prefab again: its relay is its own
  GameObject* sw = Place("Switch", -2.5f, -4.5f);
  ASSERT_TRUE(arrow && twin && sw);
  auto trigger = [](GameObject* element) -> GameObject* {
    EXPECT_EQ(element->GetComponent<Collider>(), nullptr) << element->name() << ": its own object feels nothing";
    Transform* t = element->transform().Find("Trigger");
    if (t == nullptr) return nullptr;
    EXPECT_TRUE(t->gameObject().GetComponent<Collider>()->isTrigger()) << "a trigger: it never pushes a ball";
    return &t->gameObject();
  };
  GameObject* arrow_trigger = trigger(arrow);
  GameObject* twin_trigger = trigger(twin);
  GameObject* switch_trigger = trigger(sw);
  ASSERT_TRUE(arrow_trigger && twin_trigger && switch_trigger);
  ArrowColliderAI* arrow_relay = arrow_trigger->GetComponent<ArrowColliderAI>();
  SwitchColliderAI* switch_relay = switch_trigger->GetComponent<SwitchColliderAI>();
  ASSERT_TRUE(arrow_relay && switch_relay);
  EXPECT_EQ(arrow_relay->arrowAI.get(), arrow->GetComponent<ArrowAI>());
  EXPECT_EQ(twin_trigger->GetComponent<ArrowColliderAI>()->arrowAI.get(), twin->GetComponent<ArrowAI>());
  EXPECT_EQ(switch_relay->switchAI.get(), sw->GetComponent<SwitchAI>());

  // A ball rolled in: the arrow pushes it and the switch turns on, each told once by its relay.
  const size_t before = Sounds().size();
  BallAI* pushed = Roll(ColorEnum::Blue, 0, -3.2f, {0, 0, -3});
  BallAI* presser = Roll(ColorEnum::Blue, -2.5f, -3.3f, {0, 0, -2});
  Advance(0.6);
  EXPECT_GT(pushed->body()->velocity().x, 2.5f);
  EXPECT_NEAR(pushed->body()->velocity().z, 0.0f, 0.3f);
  EXPECT_TRUE(sw->GetComponent<SwitchAI>()->isON);
  std::vector<std::string> sounds = Sounds();
  sounds.erase(sounds.begin(), sounds.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Arrow"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "SwitchOff"), 1);
  for (BallAI* b : {pushed, presser}) engine.Destroy(&b->gameObject());
  Frames(2);

  // With the relays cut the elements never hear of a ball: it rolls through as over bare felt.
  arrow_relay->arrowAI = nullptr;
  GameObject* quiet = Place("Switch", 2.5f, -4.0f);
  quiet->transform().Find("Trigger")->gameObject().GetComponent<SwitchColliderAI>()->switchAI = nullptr;
  const size_t played = Sounds().size();
  BallAI* through = Roll(ColorEnum::Blue, 0, -3.2f, {0, 0, -3});
  BallAI* over = Roll(ColorEnum::Blue, 2.5f, -2.8f, {0, 0, -2});
  Advance(0.8);
  EXPECT_NEAR(through->body()->velocity().x, 0.0f, 0.1f);
  EXPECT_LT(through->body()->velocity().z, -1.0f);
  EXPECT_FALSE(quiet->GetComponent<SwitchAI>()->isON);
  EXPECT_LT(Horizontal(over->transform().position() - quiet->transform().position()), 0.45f)
      << "the ball is over the quiet switch";
  EXPECT_EQ(Sounds().size(), played);
}

TEST_F(ElementsTest, ArrowTriggerLeavesABallItIgnoresRollingAsOnBareFelt) {
  // A red ball through a blue arrow and its twin on the felt beside it, started alike.
  GameObject* arrow = Place("Arrow", 0, -4.5f, 90);
  arrow->GetComponent<ArrowAI>()->Color = ColorEnum::Blue;
  BallAI* through = Roll(ColorEnum::Red, 0, -3.2f, {0, 0, -3});
  BallAI* beside = Roll(ColorEnum::Red, -2.5f, -3.2f, {0, 0, -3});
  for (int step = 0; step < 4; ++step) {
    Steps(10);
    const Vec3 a = through->body()->velocity(), b = beside->body()->velocity();
    EXPECT_NEAR(a.x, b.x, 1e-3f) << "step " << 10 * (step + 1);
    EXPECT_NEAR(a.z, b.z, 1e-3f) << "step " << 10 * (step + 1);
    EXPECT_NEAR(through->transform().position().z, beside->transform().position().z, 1e-3f);
  }
  EXPECT_LT(through->transform().position().z, -4.3f) << "it rolled into the arrow's trigger";
}

TEST_F(ElementsTest, ArrowPatternScrollsAndRunsFasterAfterAPush) {
  GameObject* arrow = Place("Arrow", 0, -4.5f, 90);
  ArrowAI* ai = arrow->GetComponent<ArrowAI>();
  const float x0 = ai->TextureOffset().x;
  Advance(1.0);
  EXPECT_NEAR(ai->TextureOffset().x, x0 - 0.5f, 0.05f) << "idle: one tile in 2 s";
  // Arrows of one colour scroll on their own copies of the material.
  GameObject* other = Place("Arrow", 2.5f, -4.5f, 90);
  EXPECT_NE(arrow->transform().Find("Pattern")->gameObject().GetComponent<MeshRenderer>()->material(),
            other->transform().Find("Pattern")->gameObject().GetComponent<MeshRenderer>()->material());
  Roll(ColorEnum::Blue, 0, -3.2f, {0, 0, -3});
  const float before = ai->TextureOffset().x;
  Advance(1.0);  // about 0.2 s of idle scrolling, the push's whole tile in 0.75 s, idle again
  EXPECT_LT(ai->TextureOffset().x, before - 1.0f);
  EXPECT_GT(ai->TextureOffset().x, before - 1.3f);
}

TEST_F(ElementsTest, SlowerBrakesByThirtyPercentOnContactThenTenPercentAStep) {
  // Two balls side by side at the same speed, one over a slower, one on the bare felt: the felt's
  // own drag cancels out in the ratio.
  GameObject* slower = Place("Slower", -1.5f, -4.5f);
  ASSERT_NE(slower, nullptr);
  BallAI* braked = Roll(ColorEnum::Blue, -1.5f, -4.5f, {0.6f, 0, 0});
  BallAI* free = Roll(ColorEnum::Blue, 1.5f, -4.5f, {0.6f, 0, 0});
  for (BallAI* b : {braked, free}) b->body()->SetAngularVelocity({0, 0, -0.6f / 0.25f});  // rolling, not sliding
  Steps(3);  // both settle onto their surfaces; the first contact brakes once by 0.7
  const float ratio0 = Horizontal(braked->body()->velocity()) / Horizontal(free->body()->velocity());
  EXPECT_LT(ratio0, 0.7f * 0.9f * 0.9f + 0.05f);
  for (int step = 0; step < 4; ++step) {
    const float a = Horizontal(braked->body()->velocity()), b = Horizontal(free->body()->velocity());
    Steps(1);
    const float keep = (Horizontal(braked->body()->velocity()) / a) / (Horizontal(free->body()->velocity()) / b);
    EXPECT_NEAR(keep, 0.9f, 0.02f) << "step " << step;
  }
  // A slower of another colour leaves the ball alone.
  engine.Destroy(&braked->gameObject());
  engine.Destroy(&free->gameObject());
  slower->GetComponent<SlowerAI>()->Color = ColorEnum::Red;
  Frames(2);
  braked = Roll(ColorEnum::Blue, -1.5f, -4.5f, {0.6f, 0, 0});
  free = Roll(ColorEnum::Blue, 1.5f, -4.5f, {0.6f, 0, 0});
  for (BallAI* b : {braked, free}) b->body()->SetAngularVelocity({0, 0, -0.6f / 0.25f});
  Steps(6);
  EXPECT_NEAR(Horizontal(braked->body()->velocity()) / Horizontal(free->body()->velocity()), 1.0f, 0.03f);
}

TEST_F(ElementsTest, SpinPadKicksWithFiveAlongItsAngleReadAsRadians) {
  struct Case {
    float degrees;
    ColorEnum pad, ball;
    bool kicked;
  } cases[] = {
      {0, ColorEnum::NoColor, ColorEnum::Blue, true},   // +x
      {90, ColorEnum::Blue, ColorEnum::Blue, true},     // (cos 90, sin 90) with 90 in radians
      {180, ColorEnum::Red, ColorEnum::NoColor, true},  // white balls pass every colour
      {30, ColorEnum::Red, ColorEnum::Blue, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    GameObject* pad = Place("SpinPad", 0, -4.5f, c.degrees);
    pad->GetComponent<SpinAI>()->Color = c.pad;
    BallAI* ball = Roll(c.ball, 0, -4.5f, {0, 0, 0});  // dropped onto it at rest
    Steps(3);
    const Vec3 v = ball->body()->velocity();
    if (c.kicked) {
      const Vec3 kick = SpinAI::Kick(c.degrees);
      EXPECT_NEAR(Horizontal(kick), 5.0f, 1e-4f);
      // 5 N s on 1.5 kg, less a little friction as it starts to roll.
      EXPECT_NEAR(Horizontal(v), 5.0f / 1.5f, 0.5f);
      EXPECT_NEAR(std::atan2(v.z, v.x), std::atan2(kick.z, kick.x), 0.05f);
      EXPECT_EQ(Sounds().back(), "Spin");
    } else {
      EXPECT_LT(Horizontal(v), 0.05f);
    }
    engine.Destroy(&ball->gameObject());
    engine.Destroy(pad);
    Frames(2);
  }
  EXPECT_NEAR(SpinAI::Kick(0).x, 5.0f, 1e-5f);
  EXPECT_NEAR(SpinAI::Kick(90).x, 5.0f * std::cos(90.0f), 1e-5f);
}

class SwitchTest : public ElementsTest {
 protected:
  void SetUp() override {
    ElementsTest::SetUp();
    if (HasFatalFailure()) return;
    wall = engine.CreateObject("Gate", &Table().transform());
    wall->transform().SetLocalPosition({0, 2.15f, -12.5f});
    wall->transform().SetLocalScale({3, 0.5f, 0.3f});
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<MeshRenderer>()->SetMaterial("Materials/Wall");
    sw = Place("Switch", -2.5f, -4.5f)->GetComponent<SwitchAI>();
    sw->Color = ColorEnum::Red;
    sw->Wall = wall;
    // Arrows: red and white switchable ones turn for a red switch, a blue one does not, nor one
    // that cannot be switched.
    for (auto [color, can] : {std::pair{ColorEnum::Red, true}, {ColorEnum::NoColor, true}, {ColorEnum::Blue, true},
                              {ColorEnum::Red, false}}) {
      ArrowAI* a = Place("Arrow", 3.0f, -3.5f - 1.5f * static_cast<float>(arrows.size()), 90)->GetComponent<ArrowAI>();
      a->Color = color;
      a->CanBeSwitched = can;
      arrows.push_back(a);
    }
    Frames(1);
    sw->Start();  // again, with its wall set (the table file sets it before the start)
  }
  void Trigger(ColorEnum ball_color) {
    BallAI* ball = Roll(ball_color, -2.5f, -3.3f, {0, 0, -2});
    Advance(0.8);
    engine.Destroy(&ball->gameObject());
    Frames(1);
  }
  std::vector<int> Turned() {
    std::vector<int> out;
    for (ArrowAI* a : arrows) out.push_back(a->TimesSwitched());
    return out;
  }
  GameObject* wall = nullptr;
  SwitchAI* sw = nullptr;
  std::vector<ArrowAI*> arrows;
};

TEST_F(SwitchTest, SwitchOpensItsWallTurnsMatchingArrowsAndCountsDownInGameTime) {
  Trigger(ColorEnum::Blue);  // another colour: nothing
  EXPECT_FALSE(sw->isON);
  EXPECT_EQ(Turned(), (std::vector<int>{0, 0, 0, 0}));

  Trigger(ColorEnum::Red);
  ASSERT_TRUE(sw->isON);
  EXPECT_FALSE(wall->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(wall->GetComponent<BoxCollider>()->enabled()) << "the wall opens, not only hides";
  EXPECT_EQ(Turned(), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_NEAR(arrows[0]->transform().forward().x, -1.0f, 1e-4f);
  EXPECT_EQ(sw->TimeTextShown(), "10");
  // A ball while it is on changes nothing.
  Trigger(ColorEnum::NoColor);
  EXPECT_EQ(Turned(), (std::vector<int>{1, 1, 0, 0}));
  // Frozen game time freezes the countdown.
  const int left = sw->timeOut;
  engine.time().SetTimeScale(0);
  Advance(5);
  EXPECT_EQ(sw->timeOut, left);
  EXPECT_TRUE(sw->isON);
  engine.time().SetTimeScale(1);
  Advance(left + 0.2);
  EXPECT_FALSE(sw->isON);
  EXPECT_EQ(sw->TimeTextShown(), "");
  EXPECT_TRUE(wall->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(wall->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(Sounds().back(), "SwitchOn");
  EXPECT_EQ(Turned(), (std::vector<int>{1, 1, 0, 0})) << "the arrows are not turned back";
  // Triggered again: the arrows turn once more, back to where they started.
  Trigger(ColorEnum::Red);
  EXPECT_TRUE(sw->isON);
  EXPECT_EQ(Turned(), (std::vector<int>{2, 2, 0, 0}));
  EXPECT_NEAR(arrows[0]->transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(SwitchTest, AfterTheLevelIsFinishedASwitchStillOpensButTurnsNoArrow) {
  Gc().TimeOut();  // finished (the time ran out)
  ASSERT_TRUE(Gc().IsLevelFinished());
  engine.time().SetTimeScale(1);  // the ball must still roll here
  Trigger(ColorEnum::Red);
  EXPECT_TRUE(sw->isON);
  EXPECT_FALSE(wall->GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(Turned(), (std::vector<int>{0, 0, 0, 0}));
  Advance(10);
  EXPECT_FALSE(sw->isON);
}

TEST_F(ElementsTest, BallInABlackHoleIsGoneAndScoresNothing) {
  GameObject* hole = Place("BlackHole", -2.0f, -6.5f);  // on the way to the blue hole at (-2, -10)
  BallAI* ball = Roll(ColorEnum::Blue, -2.0f, -4.0f, {0, 0, -3});
  Ref<GameObject> ball_object(&ball->gameObject());
  const size_t open = Table().OpenHoles().size();
  Advance(1.5);
  EXPECT_FALSE(ball_object) << "the ball is destroyed";
  EXPECT_EQ(hole->GetComponent<BlackHoleAI>()->Swallowed(), 1);
  EXPECT_EQ(Table().OpenHoles().size(), open);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(Sounds().back(), "BlackHole");
  EXPECT_NE(hole->transform().Find("BlackHoleFx"), nullptr) << "the swallowing effect plays on the hole";
  // It spins: -360 degrees every 2 s.
  const float yaw = hole->transform().localEulerAngles().y;
  Advance(0.5);
  EXPECT_NEAR(std::fmod(yaw - hole->transform().localEulerAngles().y + 360.0f, 360.0f), 90.0f, 3.0f);
}

TEST_F(ElementsTest, MovingElementsRunInGameTimeAndStandStillAtTimeScaleZero) {
  GameObject* spinner = Place("Spinner", 0, -5);
  GameObject* circle = Place("CircularMover", 0, -5);
  GameObject* barrier = Place("BarrierHole", 2, -5);
  Transform* outer = spinner->transform().Find("Outer");
  Transform* inner = spinner->transform().Find("Inner");
  Transform* swing = barrier->transform().Find("Barrier");
  ASSERT_TRUE(outer && inner && swing);
  auto yaw = [](Transform* t) { return t->localEulerAngles().y; };
  const float o0 = yaw(outer), i0 = yaw(inner), c0 = yaw(&circle->transform());
  Advance(0.5);
  // A quarter turn each way in 0.5 s; the circular mover an eighth of that (8 s a turn).
  EXPECT_NEAR(std::fmod(o0 - yaw(outer) + 360.0f, 360.0f), 90.0f, 3.0f);
  EXPECT_NEAR(std::fmod(yaw(inner) - i0 + 360.0f, 360.0f), 90.0f, 3.0f);
  EXPECT_NEAR(std::fmod(c0 - yaw(&circle->transform()) + 360.0f, 360.0f), 22.5f, 2.0f);
  // The barrier: +0.7 at 0.7 s, back to 0 at 1.4 s, -0.7 at 2.1 s (quarters of 2.8 s).
  Advance(0.2);
  EXPECT_NEAR(swing->localPosition().z, 0.7f, 0.05f);
  Advance(1.4);
  EXPECT_NEAR(swing->localPosition().z, -0.7f, 0.05f);

  engine.time().SetTimeScale(0);
  const float o1 = yaw(outer), c1 = yaw(&circle->transform()), z1 = swing->localPosition().z;
  Advance(1);
  EXPECT_EQ(yaw(outer), o1);
  EXPECT_EQ(yaw(&circle->transform()), c1);
  EXPECT_EQ(swing->localPosition().z, z1);
  engine.time().SetTimeScale(1);
}

TEST_F(ElementsTest, PathWithThreeWaypointsAndFiveTemplatesGetsThreeMoversAtDifferentWaypoints) {
  std::set<std::vector<int>> draws;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    TableSeed::SetFixed(seed);
    GameObject* path = engine.CreateObject("Path" + std::to_string(seed), &Table().transform());
    path->AddComponent<WaypointPath>()->SetPoints({{-3, kBallY, -4}, {3, kBallY, -4}, {0, kBallY, -13}});
    MoverPath* movers = path->AddComponent<MoverPath>();
    movers->Cars.assign(5, "Prefabs/Elements/Mover");
    movers->Speed = 3;
    Frames(2);
    ASSERT_EQ(movers->Movers().size(), 3u);
    std::set<int> starts(movers->StartWaypoints().begin(), movers->StartWaypoints().end());
    EXPECT_EQ(starts.size(), 3u) << "seed " << seed;
    draws.insert(movers->StartWaypoints());
    for (GameObject* m : movers->Movers()) {
      EXPECT_NE(m->GetComponent<PathMover>(), nullptr);
      EXPECT_TRUE(m->GetComponent<PathFollower>()->IsMoving());
    }
    engine.Destroy(path);
    Frames(2);
  }
  EXPECT_GT(draws.size(), 1u) << "the seed changes the draw";
  // The same seed gives the same draw again.
  TableSeed::SetFixed(4);
  GameObject* again = engine.CreateObject("Path4", &Table().transform());
  again->AddComponent<WaypointPath>()->SetPoints({{-3, kBallY, -4}, {3, kBallY, -4}, {0, kBallY, -13}});
  MoverPath* movers = again->AddComponent<MoverPath>();
  movers->Cars.assign(5, "Prefabs/Elements/Mover");
  Frames(2);
  EXPECT_TRUE(draws.count(movers->StartWaypoints()));
}

// Without a fixed seed each table start draws one from the clock; that seed, fixed later (as a
// replay does), starts the movers where they started.
TEST_F(ElementsTest, AClockDrawnTableSeedFixedAgainStartsTheMoversWhereTheyStarted) {
  const auto starts = [this](const std::string& name) {
    GameObject* path = engine.CreateObject(name, &Table().transform());
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i) {
      const float f = static_cast<float>(i);
      points.push_back({-3.0f + 0.8f * f, kBallY, -4.0f - f});
    }
    path->AddComponent<WaypointPath>()->SetPoints(points);
    MoverPath* movers = path->AddComponent<MoverPath>();
    movers->Cars.assign(5, "Prefabs/Elements/Mover");  // 6720 ways to start: a match is no chance
    Frames(2);
    std::vector<int> out = movers->StartWaypoints();
    engine.Destroy(path);
    Frames(2);
    return out;
  };
  TableSeed::SetFixed(std::nullopt);
  std::set<std::uint32_t> seeds;
  std::vector<std::pair<std::uint32_t, std::vector<int>>> plays;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t seed = TableSeed::NewTable();
    seeds.insert(seed);
    plays.emplace_back(seed, starts("Movers"));
  }
  EXPECT_EQ(seeds.size(), 3u) << "each table start draws its own seed";
  for (const auto& [seed, first] : plays) {
    TableSeed::SetFixed(seed);
    EXPECT_EQ(TableSeed::NewTable(), seed);
    EXPECT_EQ(starts("Movers"), first) << "seed " << seed;
  }
  TableSeed::SetFixed(std::nullopt);
  EXPECT_FALSE(TableSeed::Fixed().has_value());
}

class MoverTest : public ElementsTest {
 protected:
  /// A mover driving along the points at 3 units a second.
  GameObject* Mover(const std::string& name, std::vector<Vec3> points) {
    GameObject* m = engine.System<PrefabLibrary>().Instantiate("Prefabs/Elements/Mover", &Table().transform());
    m->SetName(name);
    m->AddComponent<PathMover>();
    PathFollower* f = m->AddComponent<PathFollower>();
    f->SetWaypoints(std::move(points));
    f->SetSpeed(3);
    f->SetFixedStep(true);
    f->StartMove();
    return m;
  }
  static bool Driving(GameObject* m) {
    return !m->GetComponent<PathMover>()->IsBlocked() && !m->GetComponent<PathFollower>()->IsPaused();
  }
};

TEST_F(MoverTest, OfTwoMoversThatMeetTheSecondStopsAndTheFirstDrivesOn) {
  // The first crosses the second's road just ahead of it: the second runs into its side.
  GameObject* first = Mover("First", {{-1.5f, kBallY, -5}, {3, kBallY, -5}});
  GameObject* second = Mover("Second", {{0.3f, kBallY, -2.3f}, {0.3f, kBallY, -8}});
  bool second_stopped = false;
  for (int i = 0; i < 120 && !second_stopped; ++i) {
    Frames(1);
    second_stopped = !Driving(second);
    EXPECT_TRUE(Driving(first)) << "frame " << i;
  }
  ASSERT_TRUE(second_stopped);
  const Vec3 held = second->transform().position();
  Advance(0.3);
  EXPECT_EQ(second->transform().position(), held);
  EXPECT_TRUE(Driving(first));
  // Once the first has passed, the second drives on (well before the 4 s forced start).
  Advance(1.5);
  EXPECT_TRUE(Driving(second));
  EXPECT_LT(second->transform().position().z, held.z - 0.5f);
  EXPECT_FALSE(second->GetComponent<PathMover>()->ignoring);
}

TEST_F(MoverTest, MoverBlockedByAWallStartsAgainAfterFourSecondsAndIgnoresContactsForOne) {
  GameObject* wall = engine.CreateObject("Post", &Table().transform());
  wall->transform().SetLocalPosition({0, 2.2f, -6});
  wall->transform().SetLocalScale({1, 0.5f, 0.3f});
  wall->AddComponent<BoxCollider>();
  GameObject* m = Mover("Blocked", {{0, kBallY, -3}, {0, kBallY, -10}});
  for (int i = 0; i < 120 && Driving(m); ++i) Frames(1);
  ASSERT_FALSE(Driving(m));
  const double blocked_at = engine.time().time();
  PathMover* pm = m->GetComponent<PathMover>();
  EXPECT_EQ(pm->pendingColliders.size(), 1u);
  // Frozen time does not count toward the 4 s.
  engine.time().SetTimeScale(0);
  Advance(5);
  EXPECT_FALSE(Driving(m));
  engine.time().SetTimeScale(1);
  Advance(3.8);
  EXPECT_FALSE(Driving(m));
  Advance(0.3);
  EXPECT_TRUE(Driving(m)) << "forced start " << engine.time().time() - blocked_at << " s after the block";
  EXPECT_TRUE(pm->ignoring);
  EXPECT_TRUE(pm->pendingColliders.empty());
  Advance(1.0);
  EXPECT_FALSE(pm->ignoring);
  EXPECT_TRUE(Driving(m)) << "it drove off through the post";
  // A sensor and a ball are never obstacles.
  GameObject* sensor = engine.CreateObject("Sensor", &Table().transform());
  sensor->AddComponent<BoxCollider>()->SetTrigger(true);
  pm->OnTriggerEnter(*sensor->GetComponent<Collider>());
  EXPECT_TRUE(pm->pendingColliders.empty());
}

TEST_F(MoverTest, ForcedStartFallsOnTheSameStepAtAnyFrameRate) {
  // A replay at another frame rate must see the mover drive off at the same step: 200 steps (4 s)
  // after the step it was blocked in, its 1 s of ignoring 50 steps after that.
  GameObject* wall = engine.CreateObject("Post", &Table().transform());
  wall->transform().SetLocalPosition({0, 2.2f, -6});
  wall->transform().SetLocalScale({1, 0.5f, 0.3f});
  wall->AddComponent<BoxCollider>();
  PhysicsWorld& physics = engine.System<PhysicsWorld>();
  for (double fps : {60.0, 50.0, 144.0, 240.0}) {  // at most one step a frame: each step is seen
    SCOPED_TRACE(fps);
    GameObject* m = Mover("Blocked", {{0, kBallY, -3}, {0, kBallY, -10}});
    for (int i = 0; i < 600 && Driving(m); ++i) engine.RunFrame(1.0 / fps);
    ASSERT_FALSE(Driving(m));
    const auto blocked = physics.stepCount();
    std::uint64_t started = 0, heeds = 0;
    for (int i = 0; i < 10 * static_cast<int>(fps) && heeds == 0; ++i) {
      engine.RunFrame(1.0 / fps);
      if (started == 0 && Driving(m)) started = physics.stepCount();
      if (started != 0 && !m->GetComponent<PathMover>()->ignoring) heeds = physics.stepCount();
    }
    // Counts read after each frame: the block came in step `blocked`, the resume before step
    // blocked + 201, 200 steps (4 s) later, and contacts count again 50 steps (1 s) after it.
    EXPECT_EQ(started - blocked, 201u);
    EXPECT_EQ(heeds - started, 50u);
    engine.Destroy(m);
    Frames(1);
  }
}

TEST_F(ElementsTest, ElementsCommandListsKindsColoursAndStates) {
  GameObject* arrow = Place("Arrow", 3.0f, -4.0f, 90);
  arrow->GetComponent<ArrowAI>()->Color = ColorEnum::Green;
  SwitchAI* sw = Place("Switch", -2.5f, -4.5f)->GetComponent<SwitchAI>();
  Roll(ColorEnum::Blue, -2.5f, -3.3f, {0, 0, -2});
  Advance(0.8);
  const nlohmann::json answer = Run("elements");
  ASSERT_EQ(answer["ok"], true);
  bool saw_arrow = false, saw_switch = false;
  for (const auto& e : answer["elements"]) {
    if (e["kind"] == "Arrow") {
      saw_arrow = true;
      EXPECT_EQ(e["color"], "Green");
      EXPECT_NEAR(e["direction"][0].get<float>(), 1.0f, 1e-4f);
      EXPECT_NEAR(e["position"][2].get<float>(), -4.0f, 1e-4f);
    }
    if (e["kind"] == "Switch") {
      saw_switch = true;
      EXPECT_EQ(e["on"], sw->isON);
      EXPECT_EQ(e["on"], true);
      EXPECT_EQ(e["seconds_left"], 10);
    }
  }
  EXPECT_TRUE(saw_arrow && saw_switch) << answer.dump();
  EXPECT_EQ(Run("seed 7")["seed"], 7);
  EXPECT_EQ(Run("seed clock")["seed"], "clock");
  EXPECT_EQ(Run("seed -3")["ok"], false);
}

}  // namespace
}  // namespace vx::test
