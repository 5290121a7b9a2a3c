// Playing and moving through the menus with keys and controller buttons, in the real game: the
// keys' shots go through the ball controller as a finger's swipe, colours through the HUD's
// buttons, pause through the HUD and the pause menu, menus through a focus over the topmost
// panel's controls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/focus_navigator.h"
#include "platform/ui/slider.h"
#include "play/button_play.h"
#include "play/play_fixture.h"

namespace vx::test {
namespace {

class KeysTest : public PlayFixture {
 protected:
  Input& In() { return engine.System<Input>(); }
  /// A key pressed for one frame.
  void Tap(InputButton b) {
    In().FeedButton(b, true);
    Frames(1);
    In().FeedButton(b, false);
    Frames(1);
  }
  void Hold(InputButton b, double seconds) {
    In().FeedButton(b, true);
    Advance(seconds);
    In().FeedButton(b, false);
    Frames(1);
  }
  FocusNavigator& Focus() { return engine.System<FocusNavigator>(); }
  std::string FocusedName() {
    Selectable* s = Focus().focused();
    return s ? s->gameObject().name() : "<none>";
  }
  /// Level 1 with its help closed by keys: Tab to the close button, Enter.
  void StartFirstLevelWithKeys() {
    BootToMainMenu();
    PlayLevel(10101);
    Advance(0.5);
    ASSERT_TRUE(IsVisible("Help1"));
    for (int i = 0; i < 12 && FocusedName() != "CloseButton"; ++i) Tap(InputButton::Next);
    ASSERT_EQ(FocusedName(), "CloseButton");
    ASSERT_TRUE(Focus().HasVisibleFocus());
    Tap(InputButton::Confirm);
    Advance(0.5);
    ASSERT_EQ(Gc().CurState(), States::Playing);
  }
};

TEST_F(KeysTest, ArrowsAimAndSpaceShootsIntoTheHoleLikeAFingersSwipe) {
  StartFirstLevelWithKeys();
  const Vec2 ball = BallScreen();
  // The hole straight ahead wants a swipe of about 0.41 screen heights; the aim starts at 0.35:
  // four taps of Up.
  for (int i = 0; i < 4; ++i) Tap(InputButton::Up);
  EXPECT_TRUE(engine.System<ButtonPlay>().aimShown());
  EXPECT_NEAR(engine.System<ButtonPlay>().AimOffset().x, 0, 1e-3);
  auto swipe = Balls().SwipeToward(0, -9);
  ASSERT_TRUE(swipe);
  EXPECT_NEAR(ball.y + engine.System<ButtonPlay>().AimOffset().y, swipe->second.y, 12);
  Tap(InputButton::Shoot);
  Frames(1);
  EXPECT_EQ(Gc().Tries(), 1);
  EXPECT_GT(Balls().MagShot(), 0) << "shot as a swipe, with a swipe's strength";
  for (int i = 0; i < 60 * 5 && !Gc().IsLevelFinished(); ++i) Frames(1);
  EXPECT_TRUE(Gc().IsLevelFinished());
}

// One tap of an arrow moves the aim a step a player sees; held, it goes on, slowly at first and
// faster the longer it is held.
TEST_F(KeysTest, AnArrowTapMovesAVisibleStepAndAHeldArrowSpeedsUp) {
  StartFirstLevelWithKeys();
  ButtonPlay& keys = engine.System<ButtonPlay>();
  const float start = keys.AimOffset().x;
  Tap(InputButton::Left);
  const float step = start - keys.AimOffset().x;
  EXPECT_GE(step, 10.0f) << "pixels at 1024 high: one tap must show";
  EXPECT_LE(step, 25.0f) << "and stay fine enough to aim with";
  Tap(InputButton::Right);
  EXPECT_NEAR(keys.AimOffset().x, start, 1e-3) << "a tap back undoes it";
  // Held: each 0.4 s covers more than the one before.
  In().FeedButton(InputButton::Right, true);
  std::vector<float> at{keys.AimOffset().x};
  for (int i = 0; i < 3; ++i) {
    Advance(0.4);
    at.push_back(keys.AimOffset().x);
  }
  In().FeedButton(InputButton::Right, false);
  Frames(1);
  EXPECT_GT(at[2] - at[1], at[1] - at[0]);
  EXPECT_GT(at[3] - at[2], at[2] - at[1]);
  EXPECT_GT(at[3] - at[0], 150.0f) << "a second held crosses a good part of the screen";
}

TEST_F(KeysTest, PausePausesAndResumesAndNoShotIsTakenWhilePaused) {
  StartFirstLevelWithKeys();
  Tap(InputButton::Pause);
  Advance(0.5);
  ASSERT_TRUE(IsVisible("GamePausedMenu"));
  EXPECT_EQ(TimeScale(), 0.0f);
  Tap(InputButton::Shoot);
  Hold(InputButton::Left, 0.3);
  Tap(InputButton::Pause);
  Advance(0.5);
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
  Advance(0.5);
  EXPECT_EQ(Gc().Tries(), 0) << "Space while paused must not shoot, then or later";
  EXPECT_TRUE(Balls().BallCreated());
  EXPECT_NEAR(engine.System<ButtonPlay>().AimOffset().x, 0, 1e-3) << "arrows while paused do not aim";
}

TEST_F(KeysTest, NumberKeysAndShouldersAreTheColourButtonsAndPlusMovesTheForce) {
  BootToMainMenu();
  UnlockUpTo(10102);
  PlayLevel(10102);  // blue and yellow balls
  Advance(0.5);
  ASSERT_EQ(Gc().CurState(), States::Playing);
  ASSERT_EQ(Balls().CurrentColor(), ColorEnum::Blue);
  Tap(InputButton::Color2);
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Yellow);
  Tap(InputButton::ColorNext);  // green and red are not on this table: round to blue
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Blue);
  Tap(InputButton::ColorPrevious);
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Yellow);
  EXPECT_TRUE(Balls().BallCreated());
  EXPECT_EQ(Gc().Tries(), 0) << "changing colours costs no ball";

  GameObject* found = ui().FindElement("ForceSlider");
  ASSERT_NE(found, nullptr);
  Slider* slider = found->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  const float before = slider->normalizedValue(), force = Balls().Force;
  Hold(InputButton::StrengthUp, 0.3);
  EXPECT_GT(slider->normalizedValue(), before);
  EXPECT_GT(Balls().Force, force) << "the slider's own action sets the force";
  Hold(InputButton::StrengthDown, 3.0);
  EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(KeysTest, TabMovesOverTheTopmostPanelsControlsAndEnterUsesThem) {
  BootToMainMenu();
  EXPECT_FALSE(Focus().HasVisibleFocus()) << "no frame before the first key";
  Tap(InputButton::Next);
  ASSERT_TRUE(Focus().HasVisibleFocus());
  std::vector<Selectable*> menu = Focus().Candidates();
  ASSERT_GE(menu.size(), 3u);
  EXPECT_EQ(Focus().focused(), menu.front()) << "reading order: the top left control first";
  Tap(InputButton::Previous);
  EXPECT_EQ(Focus().focused(), menu.back()) << "Shift+Tab wraps round";
  Tap(InputButton::Next);
  Tap(InputButton::Right);
  EXPECT_NE(Focus().focused(), menu.front()) << "an arrow moves to the control on that side";

  // The settings button opens a panel: the focus then stays inside it.
  for (int i = 0; i < 20 && FocusedName().find("Settings") == std::string::npos; ++i) Tap(InputButton::Next);
  ASSERT_NE(FocusedName().find("Settings"), std::string::npos) << FocusedName();
  Tap(InputButton::Confirm);
  Advance(0.6);
  ASSERT_TRUE(IsVisible("SettingsPanel"));
  Tap(InputButton::Next);
  Selectable* focused = Focus().focused();
  ASSERT_NE(focused, nullptr);
  bool inside = false;
  for (Transform* t = &focused->transform(); t != nullptr; t = t->parent())
    inside = inside || t->gameObject().name() == "SettingsPanel";
  EXPECT_TRUE(inside) << FocusedName() << " is outside the open panel";

  // A finger on the screen hides the frame.
  In().FeedTouch(TouchPhase::Began, {5, 5});
  Frames(1);
  EXPECT_FALSE(Focus().HasVisibleFocus());
}

}  // namespace
}  // namespace vx::test
