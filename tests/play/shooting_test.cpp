// Shooting in the running game: swipes through real touches, the aiming plane, direct shots,
// the screen distances, choosing colours.
#include <gtest/gtest.h>

#include <functional>

#include "play/play_fixture.h"

namespace vx::test {
namespace {

class ShootingTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(10102);
    PlayLevel(10102);  // blue and yellow, five each; no help panel
    ASSERT_EQ(Gc().CurState(), States::Playing);
    shots_ = Subscription(BallController::EventShot, [this] { ++shots; });
  }
  int shots = 0;

 private:
  Subscription shots_;
};

TEST_F(ShootingTest, SwipesThatDoNotCountLeaveTheBallWaiting) {
  GameObject* ball = Balls().Ball();
  const Vec2 at = BallScreen();
  struct Case {
    const char* what;
    Vec2 from, to;
  } cases[] = {
      {"starts beside the ball", {at.x + 150, at.y}, {at.x + 150, at.y + 500}},
      {"starts beside and passes over the ball", {at.x - 200, at.y - 60}, {at.x, at.y + 600}},
      {"ends lower than it began", at, {at.x, at.y - 150}},
      {"rises less than 5% of the screen", at, {at.x, at.y + 0.048f * 1024}},
  };
  for (const auto& c : cases) {
    Swipe(c.from, c.to);
    EXPECT_EQ(shots, 0) << c.what;
    EXPECT_TRUE(Balls().BallCreated()) << c.what;
    EXPECT_EQ(Balls().Ball(), ball) << c.what;
    EXPECT_EQ(Table().BlueBalls(), 5) << c.what;
  }
  // Just above the minimum it shoots.
  Swipe(at, {at.x, at.y + 0.05f * 1024 + 8});
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(Balls().BallCreated());
}

TEST_F(ShootingTest, ASwipeWhoseEndWasLostDoesNotShootOnTheNextTap) {
  // The next tap lands high up the screen (the small table view, a button): were the lost swipe
  // still in progress, its release there would be a long upward swipe.
  Input& input = engine.System<Input>();
  const Vec2 at = BallScreen();
  const Vec2 elsewhere{at.x + 40, at.y + 500};
  struct Case {
    const char* what;
    std::function<void()> lose_the_end;
  } cases[] = {
      {"the system cancels the finger",
       [&] {
         input.FeedTouch(TouchPhase::Canceled, {at.x, at.y + 100});
         Frames(1);
       }},
      {"the finger lifts while the game is paused",
       [&] {
         game().PauseGame();
         Frames(1);
         input.FeedTouch(TouchPhase::Ended, {at.x, at.y + 100});
         Frames(1);
         game().ResumeLevel();
         Advance(0.5);
       }},
  };
  for (const auto& c : cases) {
    input.FeedTouch(TouchPhase::Began, at);
    Frames(1);
    input.FeedTouch(TouchPhase::Moved, {at.x, at.y + 60});
    Frames(1);
    ASSERT_TRUE(Balls().InputStarted()) << c.what;
    c.lose_the_end();
    input.FeedTouch(TouchPhase::Began, elsewhere);
    Frames(1);
    input.FeedTouch(TouchPhase::Ended, elsewhere);
    Frames(1);
    EXPECT_EQ(shots, 0) << c.what;
    EXPECT_TRUE(Balls().BallCreated()) << c.what;
    EXPECT_EQ(Table().BlueBalls(), 5) << c.what;
  }
  // A real swipe from the ball still shoots.
  Swipe(at, {at.x, at.y + 400});
  EXPECT_EQ(shots, 1);
}

TEST_F(ShootingTest, SwipeThrowsTheBallTowardTheAimPointAndCountsTheShot) {
  const Vec3 target{-2, 2.25f, -6};
  ShootToward(target.x, target.z);
  ASSERT_EQ(shots, 1);
  EXPECT_EQ(Table().BlueBalls(), 4);
  EXPECT_EQ(Table().MaxBlueBalls, 5);
  ASSERT_EQ(Balls().BallsList().size(), 1u);
  // Toward the point in x and z, with Force times the distance (well under the cap here).
  const Vec3 dir = Balls().DirShot();
  EXPECT_NEAR(dir.x / dir.z, target.x / target.z, 0.01f);
  EXPECT_GT(Balls().MagShot(), 1.5f * 6.0f);
  EXPECT_LT(Balls().MagShot(), 1.5f * 6.6f);
  // The ball is a dynamic body on its way; the try is counted and a new ball comes 1 s later.
  BallAI* shot = Balls().BallsList().front();
  EXPECT_FALSE(shot->body()->isKinematic());
  Advance(0.3);
  EXPECT_LT(shot->transform().position().z, -0.5f);
  EXPECT_EQ(Gc().Tries(), 1);
  Advance(0.8);
  EXPECT_TRUE(Balls().BallCreated());
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Blue);
}

TEST_F(ShootingTest, SwipeStrengthNeverExceeds35) {
  ASSERT_EQ(Run("slide ForceSlider 3.5")["ok"], true);  // the slider's strongest
  ShootToward(3, -14);
  ASSERT_EQ(shots, 1);
  EXPECT_FLOAT_EQ(Balls().MagShot(), 35.0f);
}

// The slider is the player's strength control: its range holds the scene's force, every position
// keeps a direct shot on the table, and a higher position throws swipes and direct shots harder.
TEST_F(ShootingTest, ForceSliderSetsTheStrengthOfSwipesAndDirectShots) {
  const nlohmann::json slider = Run("get ForceSlider");
  ASSERT_EQ(slider["ok"], true);
  EXPECT_FLOAT_EQ(slider["value"].get<float>(), Balls().Force) << "the slider shows the scene's force";
  Table().AddExtraBalls(ColorEnum::Blue, 5);  // two shots at each of three positions
  float last_mag = 0, last_reach = 0;
  for (const char* position : {"0.5", "1.5", "3.5"}) {
    SCOPED_TRACE(position);
    ASSERT_EQ(Run(std::string("slide ForceSlider ") + position)["ok"], true);
    EXPECT_FLOAT_EQ(Balls().Force, std::stof(position));
    ShootToward(0.5f, -4);
    EXPECT_GT(Balls().MagShot(), last_mag);
    EXPECT_LT(Balls().MagShot(), 35.0f) << "a short aim stays under the cap at every position";
    last_mag = Balls().MagShot();
    for (BallAI* shot : Balls().BallsList()) engine.Destroy(&shot->gameObject());  // only its strength counts here
    Advance(1.1);
    ASSERT_TRUE(Balls().BallCreated());
    GameObject* ball = Balls().Ball();
    Gc().ShootDirect();
    ASSERT_NE(ball, nullptr);
    Advance(0.5);
    const float reach = -ball->transform().position().z;  // down the table in half a second
    EXPECT_GT(reach, last_reach);
    last_reach = reach;
    Advance(5.5);
    BallAI* ai = ball->GetComponent<BallAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(ai->IsGone()) << "the direct shot left the table";
    EXPECT_NEAR(ball->transform().position().y, 2.25f, 0.05f);
    Advance(0.1);
    ASSERT_TRUE(Balls().BallCreated());
  }
}

TEST_F(ShootingTest, ScreenDistancesFollowTheScreenHeight) {
  EXPECT_FLOAT_EQ(Balls().MinDistance(), 1024 * 0.05f);
  EXPECT_FLOAT_EQ(Balls().MaxDistance(), 1024 * 0.95f);
  engine.System<Input>().FeedScreen(600, 1000);
  Frames(1);
  EXPECT_FLOAT_EQ(Balls().MinDistance(), 50.0f);
  EXPECT_FLOAT_EQ(Balls().MaxDistance(), 950.0f);
  engine.System<Input>().FeedScreen(1000, 600);  // turned: landscape
  Frames(1);
  EXPECT_FLOAT_EQ(Balls().MinDistance(), 30.0f);
  EXPECT_FLOAT_EQ(Balls().MaxDistance(), 570.0f);
}

TEST_F(ShootingTest, ColourSwitchReplacesTheBallWithoutUsingStock) {
  GameObject* blue = Balls().Ball();
  Gc().CreateBall(ColorEnum::Yellow);
  Frames(1);
  ASSERT_TRUE(Balls().BallCreated());
  EXPECT_NE(Balls().Ball(), blue);
  EXPECT_EQ(Balls().Ball()->GetComponent<BallAI>()->Color, ColorEnum::Yellow);
  EXPECT_EQ(Table().BlueBalls(), 5);
  EXPECT_EQ(Table().YellowBalls(), 5);
  EXPECT_EQ(engine.FindObjectsWithTag("Ball").size(), 1u) << "the blue ball is gone";
  // A colour without stock keeps the waiting ball.
  GameObject* yellow = Balls().Ball();
  Gc().CreateBall(ColorEnum::Red);
  Frames(1);
  EXPECT_EQ(Balls().Ball(), yellow);
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Yellow);
  EXPECT_FALSE(IsVisible("BuyBalls")) << "red is not used by this level";
  // The next ball after a shot keeps the chosen colour.
  ShootToward(1, -12);
  Advance(1.1);
  ASSERT_TRUE(Balls().BallCreated());
  EXPECT_EQ(Balls().Ball()->GetComponent<BallAI>()->Color, ColorEnum::Yellow);
  EXPECT_EQ(Table().YellowBalls(), 4);
}

TEST_F(ShootingTest, DirectShotThenSwipesAreIgnoredUntilTheNextBall) {
  GameObject* ball = Balls().Ball();
  Gc().ShootDirect();
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(Balls().InShot());
  ASSERT_NE(ball, nullptr);
  // Straight ahead (the launch spot faces down the table) with Force x 10.
  Advance(0.2);
  EXPECT_LT(ball->transform().position().z, -1.0f);
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.01f);
  const Vec2 at = ScreenOf({0, 2.25f, 0});
  Swipe(at, {at.x, at.y + 400});
  EXPECT_EQ(shots, 1) << "no ball waits, and touch shooting is off";
  Advance(1.0);
  ASSERT_TRUE(Balls().BallCreated());
  EXPECT_FALSE(Balls().InShot());
  Swipe(BallScreen(), {at.x, at.y + 400});
  EXPECT_EQ(shots, 2);
}

TEST_F(ShootingTest, NoShotWhileTheGameIsPaused) {
  game().PauseGame();
  Frames(2);
  EXPECT_EQ(Gc().CurState(), States::Paused);
  EXPECT_EQ(TimeScale(), 0.0f);
  const Vec2 at = BallScreen();
  Swipe(at, {at.x, at.y + 400});
  EXPECT_EQ(shots, 0);
  game().ResumeLevel();
  Advance(0.5);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
  Swipe(at, {at.x, at.y + 400});
  EXPECT_EQ(shots, 1);
}

}  // namespace
}  // namespace vx::test
