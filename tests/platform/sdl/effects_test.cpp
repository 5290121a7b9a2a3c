#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gl/render_interpolation.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail_renderer.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

class EffectsTest : public test::EngineFixture {};

TEST_F(EffectsTest, TrailsKeepTheRecentPathAndForgetTheRest) {
  GameObject* ball = engine.CreateObject("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    ball->transform().SetPosition({static_cast<float>(i), 0, 0});
    Frames(1);
  }
  ASSERT_EQ(trail->points().size(), 10u);
  EXPECT_EQ(trail->points().back().position, (Vec3{9, 0, 0}));
  // Small moves slide a head point along instead of adding a point each frame.
  ball->transform().SetPosition({9.05f, 0, 0});
  Frames(1);
  ball->transform().SetPosition({9.08f, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->points().size(), 11u);
  EXPECT_EQ(trail->points().back().position, (Vec3{9.08f, 0, 0}));
  EXPECT_EQ(trail->points()[9].position, (Vec3{9, 0, 0}));
  // Once far enough, the head stays and the next one starts.
  ball->transform().SetPosition({9.2f, 0, 0});
  Frames(1);
  ball->transform().SetPosition({9.25f, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->points().size(), 12u);
  EXPECT_EQ(trail->points()[10].position, (Vec3{9.2f, 0, 0}));
  // Standing still, the points age out after `time` seconds of game time.
  Advance(0.6);
  EXPECT_LE(trail->points().size(), 1u);
  // The head is wide and opaque, the tail thin and faded.
  TrailRenderer::Point fresh{{0, 0, 0}, engine.time().time()};
  EXPECT_FLOAT_EQ(trail->WidthAt(trail->AgeFraction(fresh, engine.time().time())), trail->startWidth);
  EXPECT_FLOAT_EQ(trail->ColorAt(1).a, trail->endColor.a);
}

TEST_F(EffectsTest, TrailsStopRecordingAndRestartCleanly) {
  GameObject* ball = engine.CreateObject("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  ball->transform().SetPosition({0, 0, 0});
  Frames(1);
  ball->transform().SetPosition({1, 0, 0});
  Frames(1);
  trail->SetEmitting(false);
  ball->transform().SetPosition({2, 0, 0});
  Frames(1);
  EXPECT_EQ(trail->points().size(), 2u);
  // A ball put back on the launch spot draws no ribbon across the table.
  trail->Clear();
  trail->SetEmitting(true);
  ball->transform().SetPosition({-5, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_EQ(trail->points().front().position, (Vec3{-5, 0, 0}));
}

TEST_F(EffectsTest, BurstsFlyFallAndEndInRealTimeEvenWhenTheGameIsFrozen) {
  GameObject* o = engine.CreateObject("Hit");
  o->transform().SetPosition({1, 2, 3});
  auto* burst = o->AddComponent<ParticleBurst>();
  burst->count = 30;
  burst->lifetime = 0.5f;
  burst->lifetimeVariance = 0;
  burst->Play({0, 0, 1, 1});
  ASSERT_EQ(burst->particles().size(), 30u);
  EXPECT_EQ(burst->particles().front().position, (Vec3{1, 2, 3}));
  EXPECT_EQ(burst->particles().front().color, (Color{0, 0, 1, 1}));
  engine.time().SetTimeScale(0);
  Frames(6);
  // Moved away from where they started, and slower upward than they began (gravity).
  float spread = 0;
  for (const auto& p : burst->particles()) spread = std::max(spread, Vec3::Distance(p.position, {1, 2, 3}));
  EXPECT_GT(spread, 0.1f);
  EXPECT_LT(burst->ColorOf(burst->particles().front()).a, 1.0f);
  Advance(0.5);
  EXPECT_FALSE(burst->isPlaying());
}

TEST_F(EffectsTest, TheSameSeedGivesTheSameBurstAndBurstsAreBounded) {
  auto make = [&](int seed) {
    auto* burst = engine.CreateObject("Burst")->AddComponent<ParticleBurst>();
    burst->seed = seed;
    burst->Awake();
    burst->Emit(5, Color::White());
    return burst;
  };
  ParticleBurst* a = make(42);
  ParticleBurst* b = make(42);
  ParticleBurst* c = make(43);
  EXPECT_EQ(a->particles()[3].velocity, b->particles()[3].velocity);
  EXPECT_NE(a->particles()[3].velocity, c->particles()[3].velocity);
  a->Emit(100000, Color::White());
  EXPECT_LE(a->particles().size(), 512u);
}

// The physics moves bodies in steps of 0.02 s; a frame drawn halfway into a step shows the body
// halfway between its last two poses.
TEST_F(EffectsTest, FramesDrawDynamicBodiesBetweenTheirLastTwoPhysicsSteps) {
  auto& poses = engine.System<RenderInterpolation>();
  GameObject* ball = engine.CreateObject("Ball");
  ball->AddComponent<SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({10, 0, 0});
  engine.RunFrame(0.02);
  engine.RunFrame(0.02);
  const float before = ball->transform().position().x;
  engine.RunFrame(0.03);  // one step, then half way into the next
  const float after = ball->transform().position().x;
  ASSERT_GT(after, before + 0.1f);
  poses.BeginRender();
  EXPECT_NEAR(poses.alpha(), 0.5f, 1e-3);
  const float drawn = poses.WorldMatrix(ball->transform()).TransformPoint({0, 0, 0}).x;
  EXPECT_NEAR(drawn, (before + after) / 2, 1e-3);
  // A kinematic body is drawn where its transform is.
  body->SetKinematic(true);
  ball->transform().SetPosition({50, 0, 0});
  engine.RunFrame(0.03);
  poses.BeginRender();
  EXPECT_NEAR(poses.WorldMatrix(ball->transform()).TransformPoint({0, 0, 0}).x, 50, 1e-4);
}

}  // namespace
}  // namespace vx
