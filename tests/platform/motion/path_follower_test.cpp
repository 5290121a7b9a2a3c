/*
 * Moves a follower along waypoints in fixed small frames and compares its position with distances
 * worked out by hand. Follower builds a car with its waypoints, speed and looping set but not yet
 * moving; StartMove, or the start-by-itself option, sets it going. Later tests pause it in several
 * ways, load paths from a scene, and try paths with no waypoints or no length.
 */
#include "platform/motion/path_follower.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/motion/motion_components.h"
#include "platform/motion/waypoint_path.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx {
namespace {

class PathFollowerTest : public test::EngineFixture {
 protected:
  /// Frames of exactly 0.05 s.
  void Run(double seconds) {
    // Rounded because seconds / 0.05 is inexact in floating point, and cutting it off could lose a
    // frame. Run(4.75) gives 95 frames.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.05)); i < n; ++i) engine.RunFrame(0.05);
  }
  PathFollower* Follower(std::vector<Vec3> points, float speed = 2, bool loop = true) {
    GameObject* car = engine.CreateObject("Car");
    auto* f = car->AddComponent<PathFollower>();
    // Set after AddComponent, so Awake has already run; Start has not, as it waits for the first
    // frame. That is why a test can still call SetOnStart on the follower it gets back.
    f->SetWaypoints(std::move(points));
    f->SetSpeed(speed);
    f->SetLoop(loop);
    return f;
  }
  static Vec3 Pos(PathFollower* f) { return f->transform().position(); }
};

// Four sides of 4 units: 16 for a closed lap, 12 when the path does not loop.
const std::vector<Vec3> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};

// The tolerance allows for rounding that builds up over many small frames.
void ExpectAt(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(PathFollowerTest, DrivesAtItsSpeedFromTheStartWaypointAndLoopsEndlessly) {
  PathFollower* f = Follower(kSquare);
  f->SetStartPoint(1);
  std::vector<int> reached;
  f->onWaypointReached = [&](int i) { reached.push_back(i); };
  f->StartMove();
  // StartMove puts the car on its start waypoint at once, without a frame.
  ExpectAt(Pos(f), {4, 0, 0});
  Run(1);
  ExpectAt(Pos(f), {4, 0, 2});
  Vec3 facing = f->transform().forward();
  EXPECT_NEAR(facing.z, 1.0f, 1e-4f) << "it faces the way it drives";
  // 3.5 s at speed 2 is 7 units: 4 to waypoint 2 and 3 more towards waypoint 3, so x is 4 - 3 = 1.
  Run(2.5);
  ExpectAt(Pos(f), {1, 0, 4});
  EXPECT_EQ(f->currentWaypoint(), 2);
  EXPECT_EQ(f->targetWaypoint(), 3);
  // 8.25 s in all is 16.5 units, one lap and 0.5 beyond waypoint 1.
  Run(4.75);  // 16 units a lap: 8 s a lap
  ExpectAt(Pos(f), {4, 0, 0.5f});
  Run(8);
  ExpectAt(Pos(f), {4, 0, 0.5f});
  // Two laps give eight arrivals. The start waypoint is not reported when the car is placed on it,
  // so the list begins with 2.
  EXPECT_EQ(reached, (std::vector<int>{2, 3, 0, 1, 2, 3, 0, 1}));
  EXPECT_TRUE(f->IsMoving());
}

TEST_F(PathFollowerTest, APathThatDoesNotLoopEndsOnItsLastWaypoint) {
  PathFollower* f = Follower(kSquare, 4, false);
  int completed = 0;
  f->onPathCompleted = [&] { ++completed; };
  f->StartMove();
  // 12 units at speed 4 take 3 s; the 2 s left over must neither move the car nor report
  // completion again.
  Run(5);
  ExpectAt(Pos(f), {0, 0, 4});
  EXPECT_FALSE(f->IsMoving());
  EXPECT_EQ(completed, 1);
}

TEST_F(PathFollowerTest, ItStartsByItselfOnlyWhenAsked) {
  PathFollower* waits = Follower(kSquare);
  PathFollower* starts = Follower(kSquare);
  starts->SetOnStart(true);
  starts->SetStartPoint(2);
  Run(0.5);
  EXPECT_FALSE(waits->IsMoving());
  ExpectAt(Pos(waits), {0, 0, 0});
  EXPECT_TRUE(starts->IsMoving());
  // Half a second at speed 2 is 1 unit from x 4 towards x 0. A frame lost at the start would leave
  // it at 3.1.
  EXPECT_NEAR(Pos(starts).x, 3.0f, 1e-4f) << "from waypoint 2, moving from its first frame on";
}

TEST_F(PathFollowerTest, PausesHoldItUntilResumedAndTellWhoPaused) {
  PathFollower* f = Follower(kSquare);
  f->StartMove();
  Run(0.5);
  f->Pause();
  Run(2);
  ExpectAt(Pos(f), {1, 0, 0});
  EXPECT_TRUE(f->IsPaused());
  EXPECT_FALSE(f->pausedFromOutside());
  // Resume ends both kinds of pause, and it clears the outside mark as well.
  f->Resume();
  Run(0.5);
  ExpectAt(Pos(f), {2, 0, 0});

  f->PauseFromOutside();
  EXPECT_TRUE(f->pausedFromOutside());
  Run(1);
  ExpectAt(Pos(f), {2, 0, 0});
  f->Resume();
  EXPECT_FALSE(f->pausedFromOutside());

  f->Pause(1.0);  // for a while only
  // The pause takes 1 s of the 1.5 s, and the remaining 0.5 s moves the car 1 unit, from 2 to 3.
  Run(1.5);
  ExpectAt(Pos(f), {3, 0, 0});

  engine.time().SetTimeScale(0);
  Run(3);
  ExpectAt(Pos(f), {3, 0, 0});
  EXPECT_FALSE(f->IsPaused()) << "time scale 0 is not a pause, it just stops the clock";
}

TEST_F(PathFollowerTest, AWaypointPathGivesItsChildrenOrItsPointsInWorldSpace) {
  RegisterMotionComponents(engine.registry());
  test::LogCapture log;
  // Road has no points of its own, so its three children are the waypoints; Loop lists points,
  // which are taken relative to its object and so are raised by its y of 1.
  auto result = SceneLoader(engine).Build(R"({"objects": [
    {"name": "Road", "position": [10, 0, 0], "components": [{"type": "WaypointPath"}], "children": [
      {"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [0, 0, 6]}, {"name": "P2", "position": [6, 0, 6]}]},
    {"name": "Loop", "position": [0, 1, 0], "components": [{"type": "WaypointPath", "points": [[0,0,0],[2,0,0]]}]},
    {"name": "Car", "components": [{"type": "PathFollower", "path": {"ref": "Road"}, "speed": 3, "startPoint": 7,
       "loop": true, "onStart": true, "orientToPath": false}]}
  ]})", "Scenes/Roads");
  ASSERT_TRUE(result.ok);
  engine.ResumeAwake();
  for (GameObject* r : result.roots) engine.Wake(r);
  auto* road = engine.Find("Road")->GetComponent<WaypointPath>();
  EXPECT_EQ(road->waypointCount(), 3);
  EXPECT_EQ(engine.Find("Loop")->GetComponent<WaypointPath>()->WorldWaypoints(),
            (std::vector<Vec3>{{0, 1, 0}, {2, 1, 0}}));
  Run(1);
  auto* car = engine.Find("Car")->GetComponent<PathFollower>();
  EXPECT_TRUE(log.Contains("start waypoint 7 is not one of the 3 waypoints"));
  EXPECT_EQ(car->waypointCount(), 3);
  // Start waypoint 7 does not exist, so the car begins at the first one, (10,0,0), and 1 s at
  // speed 3 takes it to z 3.
  ExpectAt(Pos(car), {10, 0, 3});
  EXPECT_EQ(car->transform().rotation(), Quat{}) << "told not to turn";
}

TEST_F(PathFollowerTest, NoWaypointsOrAllInOnePlaceDoNotHang) {
  test::LogCapture log;
  PathFollower* none = Follower({});
  // With nothing to follow, StartMove logs the reason and leaves the car standing.
  none->StartMove();
  EXPECT_FALSE(none->IsMoving());
  EXPECT_TRUE(log.Contains("no waypoints"));
  // This looping path has no length, so no leg ever uses up the distance to travel; the frames
  // must still finish and the car stay in place.
  PathFollower* still = Follower({{1, 1, 1}, {1, 1, 1}});
  still->StartMove();
  Run(0.5);
  ExpectAt(Pos(still), {1, 1, 1});
}

}  // namespace
}  // namespace vx
