// The playing panel of the shipped HUD: timer, colour buttons, force gauge, retry and restart
// buttons, joysticks, small table view, slider sizes and camera set-up.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "menus/menu_manager.h"
#include "menus/screen_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/render_texture_view.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/hud_fixture.h"
#include "play/table_controller.h"

namespace vx::test {
namespace {

// Calls the menu controller directly and reads the effect back from named elements, cameras and
// the recorded sounds. A level definition goes in through SetupLevelPre, EnterPlayingState starts
// its timer, and UpdateUI copies ball stocks and force from a table and a ball controller that the
// tests build themselves. Time passes only through Frames and Advance, at 60 frames a second, so
// thresholds can be approached to within a frame or two.
class HudPanelTest : public HudFixture {
 protected:
  // The screen event is static and outlives a test. It is cleared here, before the base class
  // takes the engine down, so that handlers tied to this HUD are not called by a later test.
  ~HudPanelTest() override { MenuManager::ClearEventsForTesting(); }

  Color TimerColor() { return Get<Text>("TimerText")->color(); }
  Color TimerIconColor() { return Get<UiImage>("TimerImage")->color(); }
  // Counts from the building of the fixture, not from the last call, so the expected numbers add
  // up through a test.
  int Beeps() { return Count(Sounds(), "Beep"); }

  /// A table with these stocks (Blue, Yellow, Green, Red), started, with `shot` balls of each
  /// colour already shot; and a ball controller at `force`.
  TableController& Table(std::array<int, 4> stock, std::array<int, 4> shot, float force = 35) {
    GameObject* t = engine.CreateObject("Table");
    table = t->AddComponent<TableController>();
    // The stocks and the force are set before the frame below runs, so they are in place when the
    // components start; shots are reported only after it.
    table->MaxBlueBalls = stock[0];
    table->MaxYellowBalls = stock[1];
    table->MaxGreenBalls = stock[2];
    table->MaxRedBalls = stock[3];
    balls = engine.CreateObject("BallController")->AddComponent<BallController>();
    balls->Force = force;
    Frames(1);
    // Same order as the stock and shot arrays, because one index serves all three.
    const ColorEnum colors[] = {ColorEnum::Blue, ColorEnum::Yellow, ColorEnum::Green, ColorEnum::Red};
    for (int i = 0; i < 4; ++i) {
      // One ball per colour stands for all its shots: with shot {3, 0, 1, 0} the blue ball is
      // reported three times, the green one once, and the other two exist but are never reported.
      auto* ball = engine.CreateObject("Ball")->AddComponent<BallAI>();
      ball->Color = colors[i];
      for (int n = 0; n < shot[i]; ++n) table->OnBallShot(ball);
    }
    return *table;
  }

  // Both stay null until Table() has run, so UpdateUI with balls needs that call first.
  TableController* table = nullptr;
  BallController* balls = nullptr;
};

TEST_F(HudPanelTest, ThePrefabBindsEveryPartAndItsDialogs) {
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(MenuController::Instance(), nullptr);
  // Each unexpected load warning becomes a failure of its own, so a single run lists every part
  // that did not bind.
  for (const auto& line : LoadWarnings()) ADD_FAILURE() << line;
  for (const char* panel : {"RetryMsg", "ConfirmMsg", "LevelCompletedMsg", "BuyBalls"}) {
    EXPECT_NE(panels().FindPanel(panel, "Pellam"), nullptr) << panel;
    EXPECT_NE(Element(std::string(panel) + "/CloseButton"), nullptr) << panel;
    EXPECT_FALSE(IsVisible(panel)) << panel;
  }
  // The playing canvas draws with the interface camera; the small view shows the top camera.
  EXPECT_EQ(Get<Canvas>("PlayingCanvas")->cameraObject(), &ui_camera->gameObject());
  // The top camera already needs a target before the panel is first shown; the comparison after
  // ShowPlayingMenu then checks that it is the very texture the view displays.
  ASSERT_NE(top_camera->targetTexture(), nullptr);
  mc().ShowPlayingMenu();  // the view wakes with the panel
  EXPECT_EQ(top_camera->targetTexture(), Get<RenderTextureView>("TopRenderer")->renderTexture());
}

TEST_F(HudPanelTest, TimedLevelBeepsAtStartAtTenAndAtFiveSecondsThenTimesOut) {
  mc().SetupLevelPre(Definition(12));
  EXPECT_TRUE(Active("TimerText"));
  EXPECT_TRUE(Active("TimerImage"));
  EXPECT_EQ(TextOf("TimerText"), "0:12");
  EXPECT_EQ(TimerColor(), Color::White());
  EXPECT_EQ(mc().timerBeepCount(), 0);
  // A whole second passes and the full 12 s remain, so setup alone must not start the countdown.
  Advance(1);  // nothing counts before play starts
  EXPECT_EQ(mc().remainingTime(), 12.0f);

  mc().EnterPlayingState();
  EXPECT_TRUE(mc().useTimer());
  EXPECT_EQ(Beeps(), 1);
  // 119 frames are 1.983 s. The text drops the fraction, so 10.017 s reads 0:10.
  Frames(119);  // 10.0166 s left
  EXPECT_EQ(TextOf("TimerText"), "0:10");
  EXPECT_EQ(TimerColor(), Color::White());
  EXPECT_EQ(Beeps(), 1);
  // Two frames, not one: after 120 frames exactly 10 s would be left, where float rounding could
  // decide the colour. After 121 it is 9.983 s.
  Frames(2);  // below 10 s
  EXPECT_EQ(TimerColor(), Color::Yellow());
  EXPECT_EQ(TimerIconColor(), Color::Yellow());
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(mc().timerBeepCount(), 2);
  // 296 more frames make 417, or 6.95 s, which leaves 5.05 s. The four frames after that bring it
  // to 4.983 s, hence red and 0:04.
  Frames(60 * 5 - 4);  // just above 5 s
  EXPECT_EQ(TimerColor(), Color::Yellow());
  EXPECT_EQ(Beeps(), 2);
  Frames(4);
  EXPECT_EQ(TimerColor(), Color::Red());
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(TextOf("TimerText"), "0:04");

  // Frozen game: the timer waits.
  engine.time().SetTimeScale(0);
  // Taken after the time scale is zero, so the value must match exactly, with no tolerance.
  float left = mc().remainingTime();
  Advance(2);
  EXPECT_EQ(mc().remainingTime(), left);
  engine.time().SetTimeScale(1);

  // Longer than the 4.98 s that remain, so the timer passes zero within this call; the text must
  // stop at 0:00 and not go negative.
  Advance(5.5);
  EXPECT_EQ(TextOf("TimerText"), "0:00");
  EXPECT_EQ(TimerColor(), Color::Red());
  EXPECT_EQ(TimerIconColor(), Color::Red());
  EXPECT_FALSE(mc().useTimer());
  // Running out clears the limit as well. Zero is also what an untimed level has, which fits the
  // next play start leaving the timer off.
  EXPECT_EQ(mc().timeLimit(), 0.0f);
  EXPECT_EQ(Beeps(), 3);  // once each

  // A new play start does not restart a timer whose time ran out.
  mc().EnterPlayingState();
  EXPECT_FALSE(mc().useTimer());
}

TEST_F(HudPanelTest, TimerTextAfterATenthOfASecond) {
  mc().SetupLevelPre(Definition(66));
  mc().EnterPlayingState();
  // Six frames are 0.1 s. The 65.9 s left are cut to 65, not rounded to 66, and shown as one
  // minute and five seconds.
  Frames(6);  // 65.9 s left
  EXPECT_EQ(TextOf("TimerText"), "1:05");
  EXPECT_EQ(mc().TimeLeft(), 65);
  // Leaving play stops the countdown but keeps the time left, so it can still be read after the
  // level has ended.
  mc().ExitPlayingState();
  Advance(1);
  EXPECT_EQ(mc().TimeLeft(), 65);
}

TEST_F(HudPanelTest, LevelWithoutLimitShowsNoTimerAndNeverBeeps) {
  // A limit of zero means no timer at all: the text and icon are hidden, and starting play neither
  // counts nor beeps.
  mc().SetupLevelPre(Definition(0));
  EXPECT_FALSE(Active("TimerText"));
  EXPECT_FALSE(Active("TimerImage"));
  mc().EnterPlayingState();
  EXPECT_FALSE(mc().useTimer());
  Advance(3);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(mc().TimeLeft(), 0);
}

TEST_F(HudPanelTest, SetupHidesTheResultAndEnablesTheSliders) {
  // Everything is switched on first. Otherwise parts that the prefab already hides would pass
  // without setup having done anything.
  for (const char* path : {"PlayAgainButtonOnPlaying", "NextLevelButtonOnPlaying", "ScoreText", "StarsContainer",
                           "StarsContainer/Star1", "PlayingPanel/RetryButton", "LevelRestartButton", "RotateToLeft",
                           "RotateToRight"})
    Element(path)->SetActive(true);
  // Same idea for the sliders: they are disabled and checked, so that being enabled later can only
  // come from setup.
  mc().DisablePlayingControls();
  EXPECT_FALSE(Get<Slider>("ForceSlider")->interactable());
  EXPECT_FALSE(Get<Slider>("AngleSlider")->interactable());
  mc().SetupLevelPre(Definition(0));
  for (const char* path : {"PlayAgainButtonOnPlaying", "NextLevelButtonOnPlaying", "ScoreText", "StarsContainer",
                           "StarsContainer/Star1", "PlayingPanel/RetryButton", "LevelRestartButton", "RotateToLeft",
                           "RotateToRight"})
    EXPECT_FALSE(Active(path)) << path;
  EXPECT_TRUE(Get<Slider>("ForceSlider")->interactable());
  EXPECT_TRUE(Get<Slider>("AngleSlider")->interactable());
  // Setup leaves the rotate buttons hidden; they appear only on this separate call.
  mc().ShowJoystick();
  EXPECT_TRUE(Active("RotateToLeft"));
  EXPECT_TRUE(Active("RotateToRight"));
}

TEST_F(HudPanelTest, PlayingMenuShowsAndHidesTheInterfaceCamera) {
  mc().ShowPlayingMenu();
  EXPECT_TRUE(Active("PlayingPanel"));
  EXPECT_TRUE(ui_camera->gameObject().activeSelf());
  mc().HidePlayingMenu();
  EXPECT_FALSE(Active("PlayingPanel"));
  EXPECT_FALSE(ui_camera->gameObject().activeSelf());
  // Shown a second time because the camera object was itself switched off in between, and the
  // controller must still be able to reach it.
  mc().ShowPlayingMenu();
  EXPECT_TRUE(ui_camera->gameObject().activeSelf());
}

TEST_F(HudPanelTest, RetryButtonComesHalfASecondLaterUnlessANewBallCancelsIt) {
  mc().SetupLevelPre(Definition(0));
  engine.time().SetTimeScale(0);  // real time: it comes while the game is frozen too
  mc().ShowRetryButton();
  // 0.45 s and then 0.55 s bracket the half-second delay.
  Advance(0.45);
  EXPECT_FALSE(Active("PlayingPanel/RetryButton"));
  Advance(0.1);
  EXPECT_TRUE(Active("PlayingPanel/RetryButton"));
  EXPECT_FALSE(Active("LevelRestartButton"));

  // A new ball 0.2 s later: the restart button at once, and the retry button never.
  mc().ShowRetryButton();
  Advance(0.2);
  mc().HideRetryButton();
  EXPECT_FALSE(Active("PlayingPanel/RetryButton"));
  EXPECT_TRUE(Active("LevelRestartButton"));
  // Now 0.7 s after the second request, well past the moment it was due, so a button that is still
  // hidden proves the request was cancelled and not just late.
  Advance(0.5);
  EXPECT_FALSE(Active("PlayingPanel/RetryButton"));
  EXPECT_TRUE(Active("LevelRestartButton"));
  EXPECT_TRUE(mc().hideRetry());
}

TEST_F(HudPanelTest, ColourButtonsOutsideTheFirstLevelOfferPurchases) {
  BuildCatalogue();
  // The catalogue must be built first, since the level is looked up in it. 10102 is world 1,
  // episode 1, level 2, so the first-level exception does not apply.
  mc().SetupLevelPre(Definition(0, worlds.FindLevel(10102)));
  // Blue 3 all shot, no yellow, green 2 with one left, no red.
  TableController& t = Table({3, 0, 2, 0}, {3, 0, 1, 0});
  mc().UpdateUI(&t, balls);
  // Blue has 3 - 3 = 0 left, so the count gives way to an offer, and the button stays usable so
  // that the offer can be pressed. A colour with no stock to begin with, such as yellow, is hidden
  // instead.
  EXPECT_EQ(TextOf("BlueText"), "+3");
  EXPECT_TRUE(Active("BlueButtonCoins"));
  EXPECT_TRUE(Get<Button>("BlueButton")->interactable());
  EXPECT_FALSE(Active("YellowButton"));
  EXPECT_FALSE(Get<Button>("YellowButton")->interactable());
  EXPECT_TRUE(Active("GreenButton"));
  // 2 - 1 = 1 ball left, so the plain count is shown and no coins.
  EXPECT_EQ(TextOf("GreenText"), "1");
  EXPECT_FALSE(Active("GreenButtonCoins"));
  EXPECT_FALSE(Active("RedButton"));
  EXPECT_FALSE(Active("RedButtonCoins"));
}

TEST_F(HudPanelTest, ColourButtonsOnTheFirstLevelNeverOfferPurchases) {
  BuildCatalogue();
  mc().SetupLevelPre(Definition(0, worlds.FindLevel(10101)));
  // No blue at all, yellow 3 all shot.
  TableController& t = Table({0, 3, 0, 0}, {0, 3, 0, 0});
  mc().UpdateUI(&t, balls);
  // Used up just like blue in the previous test, yet on level 10101 it shows a bare 0 without
  // coins. The button still responds.
  EXPECT_EQ(TextOf("YellowText"), "0");
  EXPECT_FALSE(Active("YellowButtonCoins"));
  EXPECT_TRUE(Get<Button>("YellowButton")->interactable());
  // A level without blue balls keeps a greyed blue button without a count.
  EXPECT_TRUE(Active("BlueButton"));
  EXPECT_FALSE(Get<Button>("BlueButton")->interactable());
  EXPECT_FALSE(Active("BlueText"));
  EXPECT_FALSE(Active("BlueButtonCoins"));
}

TEST_F(HudPanelTest, ForceGaugeFollowsTheBallController) {
  // Fill is (force - 0.5) / 3, so 0.5 gives 0, 1.5 gives a third and 3.5 gives 1. The title has
  // one decimal: 2.04 reads 2.0 while the slider keeps the exact value.
  struct Case {
    float force;
    const char* title;
    float fill;
    Color color;
  } cases[] = {{0.5f, "0.5", 0, Color::Yellow()}, {3.5f, "3.5", 1, Color(1, 0.4f, 0)}, {1.5f, "1.5", 1.0f / 3, {}},
               {2.04f, "2.0", (2.04f - 0.5f) / 3, {}}};
  TableController& t = Table({3, 0, 0, 0}, {0, 0, 0, 0});
  for (const auto& c : cases) {
    balls->Force = c.force;
    mc().UpdateUI(&t, balls);
    EXPECT_EQ(TextOf("ForceTitle"), c.title);
    EXPECT_FLOAT_EQ(Get<Slider>("ForceSlider")->value(), c.force);
    UiImage* filler = Get<UiImage>("BallFiller");
    EXPECT_NEAR(filler->fillAmount(), c.fill, 1e-4) << c.force;
    // Only the two ends are held against fixed colours. Between them the expected colour comes
    // from GaugeColor itself, so those cases check that the fill is passed on, not the blend.
    Color want = c.fill == 0 || c.fill == 1 ? c.color : MenuController::GaugeColor(c.fill);
    EXPECT_NEAR(filler->color().r, want.r, 1e-5) << c.force;
    EXPECT_NEAR(filler->color().g, want.g, 1e-5) << c.force;
    EXPECT_NEAR(filler->color().b, want.b, 1e-5) << c.force;
  }
  // Without a table or a ball controller only the texts are written.
  balls->Force = 3;
  mc().UpdateUI(nullptr, balls);
  // Force is 3 by now, but without a table the title keeps the 2.0 of the last case.
  EXPECT_EQ(TextOf("ForceTitle"), "2.0");
}

TEST_F(HudPanelTest, SmallViewGrowsOnPresses) {
  auto* view = Get<RectTransform>("TopRenderer");
  view->SetSizeDelta({200, 200});
  // Each press adds 50 to both sides, and the press at 300 goes back to 200. The size is set
  // beforehand so that the sequence starts from a known step.
  for (float w : {250.0f, 300.0f, 200.0f}) {
    Get<Button>("TopRenderer")->Click();
    EXPECT_EQ(view->sizeDelta(), (Vec2{w, w}));
  }
}

TEST_F(HudPanelTest, CamerasBySetupLevel) {
  BuildCatalogue();
  // The number is world x 10000 + episode x 100 + level. In world 1, episodes 1 and 2 share one
  // view and episodes 3 and 4 another, with the first and last level of each range tested. Episode
  // 5 and world 2 expect 7, 33 and 44, the values preset in the loop, meaning the cameras are left
  // alone.
  struct Case {
    int unique;
    float top_z, top_fov, main_fov;
  } cases[] = {{10101, -1.94f, 67, 40}, {10220, -1.94f, 67, 40}, {10301, -3.1f, 86, 50},
               {10420, -3.1f, 86, 50}, {10501, 7, 33, 44},      {20101, 7, 33, 44}};
  for (const auto& c : cases) {
    // Preset again on every turn, or an untouched camera would still carry the values of the case
    // before. The x of 1 must survive in all cases, since only z is adjusted.
    top_camera->transform().SetLocalPosition({1, 20, 7});
    top_camera->SetFieldOfView(33);
    main_camera->SetFieldOfView(44);
    const LevelItem* level = worlds.FindLevel(c.unique);
    ASSERT_NE(level, nullptr) << c.unique;
    mc().SetupLevelPre(Definition(0, level));
    mc().SetupLevelPost();
    EXPECT_FLOAT_EQ(top_camera->transform().localPosition().z, c.top_z) << c.unique;
    EXPECT_FLOAT_EQ(top_camera->transform().localPosition().x, 1) << c.unique;
    EXPECT_FLOAT_EQ(top_camera->fieldOfView(), c.top_fov) << c.unique;
    EXPECT_FLOAT_EQ(main_camera->fieldOfView(), c.main_fov) << c.unique;
  }
}

TEST_F(HudPanelTest, SlidersAndCamerasFollowTheScreen) {
  struct Screen {
    int w, h;
  } screens[] = {{768, 1024}, {1080, 2340}, {1024, 768}};
  for (const auto& s : screens) {
    // The size has to be fed before the event is raised, because the event carries no size and its
    // handlers have to look it up.
    engine.System<Input>().FeedScreen(s.w, s.h);
    MenuManager::OnScreenChangedEvent.Raise();
    Rect expected = ScreenLayout::CameraRectFor(s.w, s.h, false);
    EXPECT_EQ(main_camera->rect(), expected) << s.w << "x" << s.h;
    EXPECT_EQ(ui_camera->rect(), expected);
    EXPECT_EQ(background_camera->rect(), expected);
    // Sizes are read only after a forced rebuild, otherwise they could still belong to the
    // previous screen.
    ui().ForceRebuildLayout();
    Vec2 canvas = Get<Canvas>("PlayingCanvas")->size();
    // The shorter canvas side sets both sliders. If it were 800, the force slider would be 800
    // high, and the angle slider 400 high and moved down by 200.
    float a = std::min(canvas.x, canvas.y);
    ASSERT_GT(a, 0);
    EXPECT_FLOAT_EQ(Get<RectTransform>("ForceSlider")->size().y, a);
    auto* angle = Get<RectTransform>("AngleSlider");
    EXPECT_FLOAT_EQ(angle->size().y, a * 0.5f);
    EXPECT_FLOAT_EQ(angle->anchoredPosition().y, a * -0.25f);
    EXPECT_FLOAT_EQ(angle->anchoredPosition().x, 40);  // horizontal place and widths stay
    EXPECT_FLOAT_EQ(angle->size().x, 40);
  }
}

TEST_F(HudPanelTest, QuickMessagesUseTheGameInfoNotice) {
  mc().ShowQuickMessage("Pick a colour");
  auto live = panels().LiveNotices();
  // An assertion, not an expectation, because the first entry is read right after it.
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].templateName, "QuickGameInfoPanel");
  EXPECT_EQ(live[0].message, "Pick a colour");
  // The notice is still there at 2.4 s and gone at 2.6 s, so its lifetime lies between the two.
  Advance(2.4);
  EXPECT_EQ(panels().LiveNotices().size(), 1u);
  Advance(0.2);
  EXPECT_TRUE(panels().LiveNotices().empty());

  mc().ShowQuickMessage("Again");
  mc().ShowQuickMessage("");
  // No time has passed since the first of these two calls, so its notice was removed by the second
  // one and did not expire.
  EXPECT_TRUE(panels().LiveNotices().empty());
}

}  // namespace
}  // namespace vx::test
