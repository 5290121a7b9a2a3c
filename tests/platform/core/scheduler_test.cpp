/*
 * Checks when the scheduler runs delayed calls: After counts real time, AfterScaled counts scaled
 * time, and AtEndOfFrame waits for the current frame to finish. The tests queue small lambdas,
 * move the engine's clock with Advance, Frames or RunFrame, and look at what has run. They also
 * cover the due time offered to a sleeping loop, calls tied to an owner, and a clock set back in
 * the middle of a pass.
 */
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace vx {
namespace {

class SchedulerTest : public test::EngineFixture {};

TEST_F(SchedulerTest, DelayedCallsCountRealTimeAndScaledWaitsStopAtScaleZero) {
  struct Case {
    float scale;
    bool scaled;
    bool expect_ran;
  };
  // Of the four pairs only a scaled wait at scale 0 is held back: after 0.6 s of real time it has
  // counted none of its 0.5 s.
  for (Case c : {Case{1, false, true}, Case{0, false, true}, Case{1, true, true}, Case{0, true, false}}) {
    engine.time().SetTimeScale(c.scale);
    bool ran = false;
    if (c.scaled) engine.scheduler().AfterScaled(nullptr, 0.5, [&] { ran = true; });
    else engine.scheduler().After(nullptr, 0.5, [&] { ran = true; });
    Advance(0.4);
    EXPECT_FALSE(ran);
    Advance(0.2);
    EXPECT_EQ(ran, c.expect_ran) << "scale " << c.scale << (c.scaled ? " scaled" : " real");
    engine.time().SetTimeScale(1);
    // Lets the held call finish, and does so before ran, which the lambda captures by reference,
    // goes out of scope.
    Advance(1.0);
    EXPECT_TRUE(ran) << "a scaled wait resumes with the time scale";
  }
}

TEST_F(SchedulerTest, NextRealDueNamesTheEarliestDelaySoAFrameStartedThenRunsIt) {
  Scheduler& scheduler = engine.scheduler();
  EXPECT_FALSE(scheduler.NextRealDue().has_value());
  scheduler.AfterScaled(nullptr, 0.1, [] {});
  EXPECT_FALSE(scheduler.NextRealDue().has_value()) << "scaled waits do not wake a sleeping loop";
  // Moves the clock off its starting value, so that a due time can be told from a bare delay: the
  // answer must be start + 0.2, not 0.2.
  Advance(0.25);
  const double start = engine.time().unscaledTime();
  int ran = 0;
  // The longer delay is requested first, so the earliest due time cannot simply be the first
  // request.
  scheduler.After(nullptr, 0.5, [&] { ran = 2; });
  scheduler.After(nullptr, 0.2, [&] { ran = 1; });
  ASSERT_TRUE(scheduler.NextRealDue().has_value());
  EXPECT_DOUBLE_EQ(*scheduler.NextRealDue(), start + 0.2);
  // The main loop's wake: a frame whose clock reaches the due time (and a little more) runs it.
  engine.RunFrame(*scheduler.NextRealDue() - engine.time().unscaledTime() + 2e-4);
  EXPECT_EQ(ran, 1);
  EXPECT_NEAR(*scheduler.NextRealDue(), start + 0.5, 1e-9);
  engine.RunFrame(*scheduler.NextRealDue() - engine.time().unscaledTime() + 2e-4);
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(scheduler.NextRealDue().has_value());
}

TEST_F(SchedulerTest, CallsDieWithTheirOwner) {
  GameObject* owner = engine.CreateObject("Owner");
  int calls = 0;
  engine.scheduler().After(owner, 0.1, [&] { ++calls; });
  engine.scheduler().AfterScaled(owner, 0.1, [&] { ++calls; });
  engine.scheduler().AtEndOfFrame(owner, [&] { ++calls; });
  // One call of each kind is waiting when the owner goes, and no frame has run yet, so none has
  // had its chance.
  engine.Destroy(owner);
  Advance(0.5);
  EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, EqualTimesRunInRequestOrderAndChainsWork) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) engine.scheduler().After(nullptr, 0.2, [&order, i] { order.push_back(i); });
  // The chained call also falls due about 0.2 s from the start, but it is requested later, so 99
  // has to come after 0 to 4.
  engine.scheduler().After(nullptr, 0.1, [&] {
    engine.scheduler().After(nullptr, 0.1, [&] { order.push_back(99); });  // wait, then wait again
  });
  Advance(0.5);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 5)), (std::vector<int>{0, 1, 2, 3, 4}));
}

// A replay puts the clock back from inside a call; a wait asked for right after counts from the
// restored clock, in the same pass as in the next ones (it used to run at once, against the
// pass's old time).
TEST_F(SchedulerTest, AClockRestoredByACallHoldsForTheCallsDueAfterItInThePass) {
  // Leaves room to go back: with about 5 s on the clock the restore lands near 2, so the new wait
  // is due near 2.1, long past by the pass's old time.
  Advance(5);
  bool waited = false;
  engine.scheduler().After(nullptr, 0, [&] {
    GameTime::Clock earlier = engine.time().clock();
    earlier.unscaledTime -= 3;
    earlier.time -= 3;
    engine.RestoreClock(earlier);
    engine.scheduler().After(nullptr, 0.1, [&] { waited = true; });
  });
  Frames(1);
  EXPECT_FALSE(waited);
  Advance(0.05);
  EXPECT_FALSE(waited);
  Advance(0.1);
  EXPECT_TRUE(waited);
}

TEST_F(SchedulerTest, CancelAndEndOfFrame) {
  int calls = 0;
  auto id = engine.scheduler().After(nullptr, 0.1, [&] { ++calls; });
  engine.scheduler().Cancel(id);
  bool end_of_frame = false;
  engine.scheduler().AtEndOfFrame(nullptr, [&] { end_of_frame = true; });
  Frames(1);
  EXPECT_TRUE(end_of_frame);
  Advance(0.3);
  EXPECT_EQ(calls, 0);
  // A cancelled call must leave the queue as well as stay silent, or it would still count as
  // pending.
  EXPECT_EQ(engine.scheduler().PendingCount(), 0u);
}

}  // namespace
}  // namespace vx
