/*
 * Checks the tween system by running an engine in steps of 0.05 s and comparing poses and plain
 * values with hand-worked numbers. A test starts tweens through the system, chains settings such
 * as loops, easing, clock or completion onto the returned handle, then lets frames pass and reads
 * the result back from the transform or captured variable. Frames drive the progress, so a value
 * is read only after the frames that should have produced it. Callbacks capture test locals by
 * reference, which ties the life of those locals to that of the tweens.
 */
#include "platform/motion/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

/// Angles compared modulo a full turn.
float AngleGap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

class TweenTest : public test::EngineFixture {
 protected:
  TweenSystem& tweens() { return engine.System<TweenSystem>(); }
  GameObject* Object(const char* name = "Piece") { return engine.CreateObject(name); }
  /// Frames of exactly 0.05 s, so times land on round values.
  void Run(double seconds) {
    // Rounding matters: a quotient such as 0.35 / 0.05 can land a hair below 7 in floating point,
    // and a plain cast would then run 6 frames. Times that are not multiples of 0.05 are rounded
    // to the nearest frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.05)); i < n; ++i) engine.RunFrame(0.05);
  }
};

TEST_F(TweenTest, EasingCurvesRunFromZeroToOneAsNamed) {
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad}) {
    EXPECT_NEAR(Evaluate(e, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(e, 1), 1.0f, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
  // The curve is (1 - cos(pi * t)) / 2, so t = 0.25 gives (1 - 0.7071068) / 2 = 0.1464466, and t =
  // 0.75 gives the mirror value 0.8535534.
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.25f), 0.1464466f, 1e-6f) << "slow at the start";
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.75f), 0.8535534f, 1e-6f) << "slow at the end";
}

TEST_F(TweenTest, MovesRunInScaledGameTimeAndEndExactlyOnTheTarget) {
  GameObject* o = Object();
  o->transform().SetPosition({1, 0, 0});
  int completions = 0;
  tweens().Move(o->transform(), {5, 0, 0}, 2.0).OnComplete([&] { ++completions; });
  Run(1);
  EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f) << "linear: half way after half the time";
  engine.time().SetTimeScale(0);
  Run(5);
  EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f) << "frozen while the time scale is 0";
  engine.time().SetTimeScale(1);
  // Only 1 s of the tween is left, so this overshoots by 0.5 s. The exact comparison below
  // therefore also proves that the end is clamped to the target, and the counter that the
  // completion fires once.
  Run(1.5);
  EXPECT_EQ(o->transform().position().x, 5.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, LoopsRestartComeBackOrAddUp) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float at_2_5s;  // local z after 2.5 s of a 0 -> 1 tween lasting 1 s
    float at_end;   // after 10 s
  };
  // Ten seconds outlast the finite cases, so at_end is their final resting value: a yoyo of 4
  // loops finishes on a way back, at 0, and an incremental one of 3 has added 1 three times. The
  // endless case is sampled exactly on a loop boundary, where it has to read as the start of a new
  // loop, 0, and not as the end of the old one, 1.
  const Case cases[] = {
      {"restart", 3, LoopType::Restart, 0.5f, 1.0f},
      {"yoyo", 3, LoopType::Yoyo, 0.5f, 1.0f},
      {"yoyo, even count ends at the start", 4, LoopType::Yoyo, 0.5f, 0.0f},
      {"incremental", 3, LoopType::Incremental, 2.5f, 3.0f},
      {"endless restart", -1, LoopType::Restart, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object();
    int completions = 0;
    Tween t = tweens().LocalMoveZ(o->transform(), 1, 1.0).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Run(1.5);
    float mid = o->transform().localPosition().z;
    // Half way through the second loop a yoyo is coming back from 1 and a restart is going out
    // from 0, so both read 0.5, while an incremental tween stands at 1 + 0.5.
    EXPECT_NEAR(mid, c.type == LoopType::Yoyo ? 0.5f : (c.type == LoopType::Incremental ? 1.5f : 0.5f), 1e-4f);
    Run(1.0);
    EXPECT_NEAR(o->transform().localPosition().z, c.at_2_5s, 1e-4f);
    Run(7.5);
    EXPECT_NEAR(o->transform().localPosition().z, c.at_end, 1e-4f);
    EXPECT_EQ(completions, c.loops < 0 ? 0 : 1);
    EXPECT_EQ(t.IsActive(), c.loops < 0);
    // The endless case is still running, and its callback refers to a counter that dies with this
    // pass of the loop, so it has to be stopped here.
    t.Kill();
    engine.DestroyImmediate(o);
  }
}

TEST_F(TweenTest, OneCoordinateMovesAndTheOthersStayFree) {
  GameObject* o = Object();
  o->transform().SetLocalPosition({1, 2, 3});
  tweens().LocalMoveZ(o->transform(), 0.7f, 1.0);
  Run(0.5);
  // The current z is written back unchanged, so only x differs. A tween that stored and wrote the
  // whole position would put x back to 1 on the next frame.
  o->transform().SetLocalPosition({9, 2, o->transform().localPosition().z});  // someone else moves x
  Run(0.5);
  EXPECT_EQ(o->transform().localPosition(), (Vec3{9, 2, 0.7f}));
}

TEST_F(TweenTest, RotateByTurnsPastAFullCircleAndAddsUpEndlessly) {
  GameObject* o = Object();
  // The speed is -180 degrees a second: -90 after 0.5 s, which is 270, and -270 after 1.5 s, which
  // is 90. Incremental looping carries the turn on from where the last loop ended.
  tweens().RotateBy(o->transform(), {0, -360, 0}, 2.0).SetLoops(-1, LoopType::Incremental);
  Run(0.5);
  EXPECT_LT(AngleGap(o->transform().localEulerAngles().y, 270.0f), 1e-2f) << "a quarter turn the negative way";
  Run(1.0);
  EXPECT_LT(AngleGap(o->transform().localEulerAngles().y, 90.0f), 1e-2f);
  Run(40.0);  // 20 more turns
  EXPECT_LT(AngleGap(o->transform().localEulerAngles().y, 90.0f), 1e-2f) << "no drift after many turns";

  GameObject* p = Object();
  p->transform().SetEulerAngles({0, 10, 0});
  // From 10 to 350 the short way is 20 degrees back through 0, so half time reads 0; the long way
  // would read 180.
  tweens().Rotate(p->transform(), {0, 350, 0}, 1.0);
  Run(0.5);
  EXPECT_LT(AngleGap(p->transform().eulerAngles().y, 0.0f), 1e-2f) << "a rotation to a target goes the short way";
}

TEST_F(TweenTest, AnyValueCanBeTweenedThroughAGetterAndASetter) {
  GameObject* owner = Object("Arrow");
  Vec2 offset{0, 0};
  // The last argument names the owner, which ends this endless tween once destroyed. The cycle
  // lasts 2 s, so at 2.5 s the second pass is a quarter done, at -0.25.
  tweens().To([&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2{-1, 0}, 2.0, &owner->transform().gameObject())
      .SetLoops(-1);
  Run(1.0);
  EXPECT_NEAR(offset.x, -0.5f, 1e-5f);
  Run(1.5);
  EXPECT_NEAR(offset.x, -0.25f, 1e-5f) << "restarted from the beginning";

  float volume = 1;
  // Relative makes -0.5 a change and not a target: the value runs from 1 to 0.5, and the easing
  // gives 0.5 at half time, hence 0.75.
  tweens().To([&] { return volume; }, [&](float v) { volume = v; }, -0.5f, 1.0).SetRelative().SetEase(Ease::InOutSine);
  Run(0.5);
  EXPECT_NEAR(volume, 0.75f, 1e-5f) << "relative: half of -0.5 from 1";
  Run(0.5);
  EXPECT_NEAR(volume, 0.5f, 1e-6f);

  engine.Destroy(owner);
  Frames(1);
  // Sampled one frame after the destruction, so that the comparison starts from a value the tween
  // should no longer touch.
  const Vec2 stopped = offset;
  Run(1.0);
  EXPECT_EQ(offset, stopped) << "a tween dies with its owner";
}

TEST_F(TweenTest, ASequencePlaysItsPartsInTurnAndLoopsAsAWhole) {
  GameObject* barrier = Object("Barrier");
  std::vector<std::string> calls;
  Sequence s = tweens().CreateSequence(barrier);
  // The second and fourth parts both aim at 0, so their start has to be read when their turn
  // comes. Taken at creation, when z was 0, it would leave them standing still.
  s.Append(tweens().LocalMoveZ(barrier->transform(), 0.7f, 0.7))
      .Append(tweens().LocalMoveZ(barrier->transform(), 0, 0.7))
      .AppendCallback([&] { calls.push_back("middle"); })
      .Append(tweens().LocalMoveZ(barrier->transform(), -0.7f, 0.7))
      .Append(tweens().LocalMoveZ(barrier->transform(), 0, 0.7));
  s.SetLoops(-1);
  EXPECT_EQ(tweens().activeCount(), 1u) << "the parts are the sequence's now";
  // One sample per half part: four parts of 0.7 s make a loop of 2.8 s, or eight samples. The last
  // one falls on the loop boundary.
  const float expected[] = {0.35f, 0.7f, 0.35f, 0, -0.35f, -0.7f, -0.35f, 0};
  for (int loop = 0; loop < 3; ++loop)
    for (float z : expected) {
      Run(0.35);
      EXPECT_NEAR(barrier->transform().localPosition().z, z, 1e-4f) << "loop " << loop;
    }
  EXPECT_EQ(calls.size(), 3u) << "the callback ran once a loop";

  Sequence joined = tweens().CreateSequence();
  GameObject* a = Object("A");
  GameObject* b = Object("B");
  bool done = false;
  // The joined part shares the first second with the appended one, and the interval follows both,
  // so the whole lasts 1.5 s.
  joined.Append(tweens().LocalMoveX(a->transform(), 1, 1.0)).Join(tweens().LocalMoveX(b->transform(), 2, 1.0))
      .AppendInterval(0.5);
  joined.OnComplete([&] { done = true; });
  Run(1.0);
  EXPECT_NEAR(a->transform().localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b->transform().localPosition().x, 2.0f, 1e-5f) << "joined: side by side";
  EXPECT_FALSE(done) << "the interval still runs";
  Run(0.5);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillStopsATweenWithoutOrWithItsCompletion) {
  GameObject* o = Object();
  int completions = 0;
  Tween stopped = tweens().LocalMoveX(o->transform(), 10, 1.0).OnComplete([&] { ++completions; });
  Run(0.5);
  stopped.Kill();
  Run(1.0);
  EXPECT_NEAR(o->transform().localPosition().x, 5.0f, 1e-4f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(stopped.IsActive());

  Tween completed = tweens().LocalMoveY(o->transform(), 4, 1.0).OnComplete([&] { ++completions; });
  Run(0.25);
  // Takes effect at once, without a frame: the value jumps from a quarter of the way to 4 and the
  // completion runs inside the call.
  completed.Kill(true);
  EXPECT_EQ(o->transform().localPosition().y, 4.0f) << "killed with completion: at the end";
  EXPECT_EQ(completions, 1);

  // Two tweens on the same coordinate coexist; the second does not replace the first, and both are
  // counted below.
  tweens().LocalMoveZ(o->transform(), 3, 1.0);
  tweens().LocalMoveZ(o->transform(), 3, 1.0);
  EXPECT_EQ(tweens().Kill(o->transform().gameObject()), 2) << "every tween of an object";
  EXPECT_EQ(tweens().activeCount(), 0u);

  // A completion that restarts the animation (the arrow's hit animation does so).
  Vec2 offset{};
  // The target is worked out when this runs, so the first tween must have written its final -1
  // before its completion fires. The new target is then -2 over 2 s, which gives -1.5 after one
  // second. It also adds a tween while the system is in the middle of finishing another.
  std::function<void()> idle = [&] {
    tweens().To([&] { return offset; }, [&](Vec2 v) { offset = v; }, offset + Vec2{-1, 0}, 2.0).SetLoops(-1);
  };
  tweens().To([&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2{-1, 0}, 0.75).OnComplete(idle);
  Run(0.75);
  EXPECT_NEAR(offset.x, -1.0f, 1e-5f);
  Run(1.0);
  EXPECT_NEAR(offset.x, -1.5f, 1e-5f);
}

TEST_F(TweenTest, TweensRunOnTheClockTheyAreSetTo) {
  GameObject* o = Object();
  tweens().LocalMoveX(o->transform(), 1, 1.0).SetUpdate(TweenUpdate::Unscaled);
  tweens().LocalMoveY(o->transform(), 1, 1.0).SetUpdate(TweenUpdate::Fixed);
  // The delay counts on the tween's own clock. The 0.5 s spent at time scale 0 use up none of it,
  // so it ends only after the next 0.5 s, and 0.25 s later z reads 0.25.
  tweens().LocalMoveZ(o->transform(), 1, 1.0).SetDelay(0.5);
  engine.time().SetTimeScale(0);
  Run(0.5);
  EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 1e-4f) << "unscaled tweens run while the game is frozen";
  EXPECT_EQ(o->transform().localPosition().y, 0.0f);
  engine.time().SetTimeScale(1);
  Run(0.5);
  EXPECT_NEAR(o->transform().localPosition().y, 0.5f, 1e-4f) << "fixed tweens advance with the physics steps";
  EXPECT_NEAR(o->transform().localPosition().z, 0.0f, 1e-4f) << "still in its delay";
  Run(0.25);
  EXPECT_NEAR(o->transform().localPosition().z, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace vx
