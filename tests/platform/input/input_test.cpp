/*
 * Feeds raw touches, mouse moves, the back key and screen sizes, and checks what a frame then
 * shows of them. Feeds gather between frames, and the next frame turns them into at most one phase
 * per finger, adding up moves and holding back an end that came together with its beginning. The
 * tests compare whole lists of touches as text, so order, phase and position are checked at once.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace vx {
namespace {

class InputTest : public test::EngineFixture {
 protected:
  Input& input() { return engine.System<Input>(); }
  /// "id:phase@x,y" for each touch of the frame.
  std::vector<std::string> Touches() {
    // Indexed by the phase's number, so the names must stay in the order of TouchPhase.
    static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::vector<std::string> out;
    for (const Touch& t : input().GetTouches())
      out.push_back(std::to_string(t.fingerId) + ":" + kNames[static_cast<int>(t.phase)] + "@" +
                    std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y)));
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(InputTest, AFingerGoesThroughItsPhasesFrameByFrame) {
  input().FeedTouch(TouchPhase::Began, {10, 20});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Began@10,20"});
  // Nothing is fed here: a finger that stays down is still listed, as stationary.
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Stationary@10,20"});
  input().FeedTouch(TouchPhase::Moved, {15, 20});
  input().FeedTouch(TouchPhase::Moved, {18, 24});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Moved@18,24"});
  // From (10,20) to (18,24) is (8,4); taking just the last move would give (3,4).
  EXPECT_EQ(input().GetTouches()[0].deltaPosition, (Vec2{8, 4})) << "the frame's moves add up";
  input().FeedTouch(TouchPhase::Ended, {18, 24});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Ended@18,24"});
  // An ended touch is listed for one frame and then dropped.
  Frames(1);
  EXPECT_TRUE(Touches().empty());
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsItsBeganFrame) {
  input().FeedTouch(TouchPhase::Began, {5, 5});
  input().FeedTouch(TouchPhase::Ended, {5, 5});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Began@5,5"});
  // The end was held back by a frame, because both phases in one frame would have hidden the
  // beginning from code that looks once per frame.
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Ended@5,5"});
}

TEST_F(InputTest, AQuickSwipeBeginsWhereTheFingerTouched) {
  // press and the first moves in one frame (a slow frame, a fast finger): the press point counts
  input().FeedTouch(TouchPhase::Began, {5, 5});
  input().FeedTouch(TouchPhase::Moved, {5, 30});
  input().FeedTouch(TouchPhase::Moved, {5, 60});
  input().FeedTouch(TouchPhase::Ended, {5, 70});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Began@5,5"});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Ended@5,70"});
  // The moves hidden by the first frame are not lost: from y 5 to y 70 makes 65.
  EXPECT_EQ(input().GetTouches()[0].deltaPosition, (Vec2{0, 65}));
}

TEST_F(InputTest, FingersAreKeptApartInTheOrderTheyTouched) {
  input().FeedTouch(TouchPhase::Began, {1, 1}, 3);
  input().FeedTouch(TouchPhase::Began, {2, 2}, 1);
  input().FeedTouch(TouchPhase::Moved, {9, 9}, 7);  // never began: dropped
  Frames(1);
  // Finger 3 comes first because it touched first; the ids do not decide the order.
  EXPECT_EQ(Touches(), (V{"3:Began@1,1", "1:Began@2,2"}));
  input().FeedTouch(TouchPhase::Ended, {1, 1}, 3);
  input().FeedTouch(TouchPhase::Moved, {4, 2}, 1);
  Frames(1);
  EXPECT_EQ(Touches(), (V{"3:Ended@1,1", "1:Moved@4,2"}));
  input().CancelTouches();
  Frames(1);
  // Finger 3 had already ended, so only finger 1 is cancelled, at its last known position.
  EXPECT_EQ(Touches(), V{"1:Canceled@4,2"});
}

TEST_F(InputTest, TheMouseActsAsOneFinger) {
  input().FeedMouseMove({3, 3});  // hovering is no touch
  Frames(1);
  EXPECT_TRUE(Touches().empty());
  // FromTopLeft flips the y axis: 24 below the top becomes screenHeight() - 24, as touches count y
  // from the bottom.
  input().FeedMouseButton(true, input().FromTopLeft({100, 24}));
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Began@100," + std::to_string(input().screenHeight() - 24)});
  EXPECT_TRUE(input().mouseButtonHeld());
  input().FeedMouseMove({120, 50});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Moved@120,50"});
  input().FeedMouseButton(false, {130, 60});
  Frames(1);
  EXPECT_EQ(Touches(), V{"0:Ended@130,60"});
  EXPECT_EQ(Input::kMouseFingerId, input().GetTouches()[0].fingerId);
}

TEST_F(InputTest, TheBackKeyIsPressedForOneFrame) {
  input().FeedBackKey();
  EXPECT_FALSE(input().BackKeyPressed()) << "seen from the next frame on";
  Frames(1);
  EXPECT_TRUE(input().BackKeyPressed());
  Frames(1);
  EXPECT_FALSE(input().BackKeyPressed());
}

TEST_F(InputTest, AScreenChangeIsAnnouncedOnceInTheNextFrame) {
  int changes = 0;
  // Declared after changes, so it is destroyed first and leaves the event before the counter it
  // captures is gone.
  Subscription joined(input().OnScreenChanged, [&] { ++changes; });
  input().FeedScreen(1024, 768);
  // The new size and orientation can be read at once; just the announcement waits for a frame.
  EXPECT_EQ(input().orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(changes, 0);
  // Two frames, to show that the second one does not announce the same change again.
  Frames(2);
  EXPECT_EQ(changes, 1);
  input().FeedScreen(1024, 768);
  input().FeedScreen(0, 500);  // nonsense is ignored
  Frames(1);
  EXPECT_EQ(changes, 1) << "the same size again is no change";
  EXPECT_EQ(input().screenWidth(), 1024);
  // The size stays 1024 by 768, so the orientation alone triggers this announcement.
  input().FeedOrientation(ScreenOrientation::LandscapeRight);
  Frames(1);
  EXPECT_EQ(changes, 2) << "turning the device is a change";
}

}  // namespace
}  // namespace vx
