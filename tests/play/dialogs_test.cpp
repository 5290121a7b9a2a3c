// The level dialogs of the shipped HUD: retry message, restart confirmation, buy-balls offer,
// level-completed message with its delayed stars, and the share of a completed level.
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/menu_manager.h"
#include "platform/core/file_system.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"
#include "play/hud_fixture.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// Checks the HUD's dialogs by calling the menu controller directly or clicking the dialogs' own
// buttons, without playing a level. A test opens a dialog, reads its texts, pictures, sounds and
// active flags at once, then advances time for whatever comes with a delay. The time scale is
// state they share: the restart confirmation and the buy-balls offer set it to 0, and closing them
// must bring it back to 1. The destructor clears MenuManager's events, which do not belong to one
// fixture and would otherwise reach the next test. LevelCompletedTest adds a catalogue level whose
// score can be set and shown.
class DialogsTest : public HudFixture {
 protected:
  ~DialogsTest() override { MenuManager::ClearEventsForTesting(); }
  float TimeScale() { return engine.time().timeScale(); }
};

TEST_F(DialogsTest, RetryMessageTitleAndSoundByReason) {
  // A wrong colour and too many penalties share one sound and differ only in title. The value 7
  // matches none of the reasons above it: it gets an empty title and the time-out sound.
  struct Case {
    RetryReason reason;
    const char* title;
    const char* sound;
  } cases[] = {{RetryReason::TimeOut, "Out of time", "Timeout"},
               {RetryReason::NoMoreBalls, "No more balls!", "NoMoreBalls"},
               {RetryReason::PenaltiesReached, "Penalized", "Penalty"},
               {RetryReason::NoHits, "No hits!", "NoHits"},
               {RetryReason::WrongBalls, "Wrong color", "Penalty"},
               {static_cast<RetryReason>(7), "", "Timeout"}};
  for (const auto& c : cases) {
    mc().SetupLevelPre(Definition(0));
    // Switched on by hand, so that finding it off below proves that the message turned it off.
    Element("PlayingPanel/RetryButton")->SetActive(true);
    mc().ShowRetryMsgPanel(c.reason);
    EXPECT_EQ(TextOf("RetryTitleText"), c.title);
    ASSERT_FALSE(Sounds().empty());
    // Sounds pile up over the rounds, so only the latest one belongs to this reason.
    EXPECT_EQ(Sounds().back(), c.sound) << c.title;
    EXPECT_TRUE(IsVisible("RetryMsg"));
    // The playing controls are off behind it.
    EXPECT_FALSE(Active("PlayingPanel/RetryButton"));
    EXPECT_FALSE(Get<Slider>("ForceSlider")->interactable());
    // A refresh while it is open keeps the reason's title.
    mc().RefreshTexts();
    EXPECT_EQ(TextOf("RetryTitleText"), c.title);
    panels().HidePanel("RetryMsg", "Pellam");
    Advance(0.3);
  }
  // A new level goes back to the default title.
  mc().SetupLevelPre(Definition(0));
  // The last round left an empty title, so this text can only come from the new set-up.
  EXPECT_EQ(TextOf("RetryTitleText"), "Out of time");
  EXPECT_EQ(TextOf("RetryButtonText"), "Retry");
  EXPECT_EQ(TextOf("AbandonButtonText"), "Home");
}

TEST_F(DialogsTest, RestartConfirmationFreezesAndNoResumes) {
  mc().RestartLevelButtonPressed();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(IsVisible("ConfirmMsg"));
  // Advance moves real time on even while the game is frozen, which lets the dialog finish opening
  // before it is answered.
  Advance(0.5);
  mc().RestartLevelNoButtonPressed();
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
  EXPECT_EQ(TimeScale(), 1.0f);

  // Its close button answers no as well: the game never stays frozen behind a closed dialog.
  mc().RestartLevelButtonPressed();
  Advance(0.5);
  Get<Button>("ConfirmMsg/CloseButton")->Click();
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
  EXPECT_EQ(TimeScale(), 1.0f);

  // Yes closes it (the play controller then reloads the level).
  mc().RestartLevelButtonPressed();
  Advance(0.5);
  Get<Button>("RestartLevelYesButton")->Click();
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
}

TEST_F(DialogsTest, RetryMessageDropsAnOpenRestartConfirmation) {
  mc().RestartLevelButtonPressed();
  Advance(0.5);
  mc().ShowRetryMsgPanel(RetryReason::TimeOut);
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
  EXPECT_TRUE(IsVisible("RetryMsg"));
  Advance(0.5);
  // IsVisible turns false as soon as the dialog starts to close; the object itself is checked only
  // after half a second, when the closing has had time to end.
  EXPECT_FALSE(Active("ConfirmMsg"));
}

TEST_F(DialogsTest, BuyBallsOfferTextsPicturesAndFreeze) {
  // The order of the cases matters: the x3 coin picture expected for a price of 5 is the one left
  // by the 3-coin case just before it. The first case also covers the singular, "1 coin".
  struct Case {
    int coins;
    ColorEnum color;
    int balls;
    const char *text, *coin_sprite, *ball_sprite;
  } cases[] = {
      {1, ColorEnum::Blue, 3, "1 coin to get 3 extra balls!", "Sprites/GoldCoinSmallx1", "Sprites/BallBlue"},
      {2, ColorEnum::Yellow, 3, "2 coins to get 3 extra balls!", "Sprites/GoldCoinSmallx2", "Sprites/BallYellow"},
      {3, ColorEnum::Red, 6, "3 coins to get 6 extra balls!", "Sprites/GoldCoinSmallx3", "Sprites/BallRed"},
      // Another price leaves the coin picture as it was.
      {5, ColorEnum::Green, 4, "5 coins to get 4 extra balls!", "Sprites/GoldCoinSmallx3", "Sprites/BallGreen"},
  };
  for (const auto& c : cases) {
    mc().ShowBuyBallsMsg(c.coins, c.color, c.balls);
    EXPECT_TRUE(IsVisible("BuyBalls"));
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(TextOf("BuyBallsTitle"), "Purchase");
    EXPECT_EQ(TextOf("BuyBallsText"), c.text);
    EXPECT_EQ(TextOf("BuyBallsNumBallsText"), "+" + std::to_string(c.balls));
    EXPECT_EQ(TextOf("BuyBallsNoText"), "No");
    EXPECT_EQ(TextOf("BuyBallsYesText"), "Yes");
    EXPECT_EQ(Get<UiImage>("BuyBallsCoinsCost")->sprite(), c.coin_sprite);
    EXPECT_EQ(Get<UiImage>("BuyBallsBallImage")->sprite(), c.ball_sprite);
    // The click on yes carries no arguments, so the controller has to remember the colour and
    // number of balls on offer.
    EXPECT_EQ(mc().pendingBallToBuy(), c.color);
    EXPECT_EQ(mc().pendingNumberOfBallsToBuy(), c.balls);
    Advance(0.5);
    mc().BuyBallsNoButtonPressed();
    EXPECT_FALSE(IsVisible("BuyBalls"));
    EXPECT_EQ(TimeScale(), 1.0f);
    // The same panel is opened again in the next round, so the closing gets time to end first.
    Advance(0.5);
  }
  // Yes and the close button resume as well.
  mc().ShowBuyBallsMsg(1, ColorEnum::Blue, 3);
  Get<Button>("BuyBallsYesButton")->Click();
  EXPECT_FALSE(IsVisible("BuyBalls"));
  EXPECT_EQ(TimeScale(), 1.0f);
  Advance(0.5);
  mc().ShowBuyBallsMsg(1, ColorEnum::Blue, 3);
  Get<Button>("BuyBalls/CloseButton")->Click();
  EXPECT_FALSE(IsVisible("BuyBalls"));
  EXPECT_EQ(TimeScale(), 1.0f);
}

class LevelCompletedTest : public DialogsTest {
 protected:
  // The catalogue has to be built before FindLevel can find 10105 in it, and the level must be
  // known before it is handed to the set-up.
  LevelCompletedTest() {
    BuildCatalogue();
    level = worlds.FindLevel(10105);
    mc().SetupLevelPre(Definition(30, level));
  }
  LevelItem* level = nullptr;
};

TEST_F(LevelCompletedTest, TwoStarsAppearAtPointTwoAndPointEightSecondsAndNeverTheThird) {
  level->SetScore(2500, 2, 7, 0);
  // With game time stopped, the star delays can only pass if they are counted in unscaled time.
  engine.time().SetTimeScale(0);  // as after a time-out: the stars still come
  mc().ShowLevelCompletedMsgPanel(level, false);
  EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
  // The playing panel's stars at once.
  EXPECT_TRUE(Active("StarsContainer/Star1"));
  EXPECT_TRUE(Active("StarsContainer/Star2"));
  EXPECT_FALSE(Active("StarsContainer/Star3"));
  // The advances add up to 0.15, 0.25, 0.7, 0.85 and 2.35 s. The first two lie on either side of
  // 0.2 s, the next two on either side of 0.8 s, and the last is well past 1.2 s, when a third
  // star would have come.
  struct Step {
    double advance;
    bool star1, star2;
  } steps[] = {{0.15, false, false}, {0.1, true, false}, {0.45, true, false}, {0.15, true, true}, {1.5, true, true}};
  for (const auto& s : steps) {
    Advance(s.advance);
    EXPECT_EQ(Active("LevelCompletedStar1"), s.star1) << engine.time().unscaledTime();
    EXPECT_EQ(Active("LevelCompletedStar2"), s.star2) << engine.time().unscaledTime();
    EXPECT_FALSE(Active("LevelCompletedStar3"));
  }
}

TEST_F(LevelCompletedTest, ThreeStarsTheLastAtOnePointTwoSeconds) {
  level->SetScore(4000, 3, 4, 0);
  mc().ShowLevelCompletedMsgPanel(level, false);
  // 1.15 s and then 1.25 s: one check on each side of the third star's 1.2 s.
  Advance(1.15);
  EXPECT_TRUE(Active("LevelCompletedStar2"));
  EXPECT_FALSE(Active("LevelCompletedStar3"));
  Advance(0.1);
  EXPECT_TRUE(Active("LevelCompletedStar3"));
  EXPECT_TRUE(Active("StarsContainer/Star3"));
}

TEST_F(LevelCompletedTest, HitsLineOnlyInHitsModeAndTheTriesLineAlways) {
  // 9 is the number of tries and 7 the number of hits, as the two lines below show.
  level->SetScore(7000, 2, 9, 7);
  mc().ShowLevelCompletedMsgPanel(level, true);
  EXPECT_EQ(TextOf("LevelCompletedHitsText"), "7 Hits");
  EXPECT_EQ(TextOf("LevelCompletedTriesText"), "9 Attempts");
  // Shown again without closing: the hits line must be emptied, not left at "7 Hits" from the
  // first time.
  mc().ShowLevelCompletedMsgPanel(level, false);
  EXPECT_EQ(TextOf("LevelCompletedHitsText"), "");
  EXPECT_EQ(TextOf("LevelCompletedTriesText"), "9 Attempts");
}

TEST_F(LevelCompletedTest, WithoutANextLevelTheOkButtonAndOnlyPlayAgain) {
  level->SetScore(1500, 1, 12, 0);
  // All four are switched on first, so that finding them off afterwards proves that opening the
  // message hides them.
  for (const char* path : {"LevelCompletedStar1", "LevelCompletedShareGift", "LevelCompletedCoinsCost",
                           "CoinsCostOnPlaying"})
    Element(path)->SetActive(true);
  mc().ShowLevelCompletedMsgPanel(level, false);
  for (const char* path : {"LevelCompletedShareGift", "LevelCompletedCoinsCost", "CoinsCostOnPlaying"})
    EXPECT_FALSE(Active(path)) << path;
  EXPECT_FALSE(Active("LevelCompletedStar1"));  // hidden until its delay
  EXPECT_FALSE(Active("LevelCompletedNextButton"));
  EXPECT_TRUE(Active("LevelCompletedOKButton"));
  // 0.45 s and then 0.55 s: the button's delay ends between the two checks.
  Advance(0.45);
  EXPECT_FALSE(Active("PlayAgainButtonOnPlaying"));
  Advance(0.1);
  EXPECT_TRUE(Active("PlayAgainButtonOnPlaying"));
  EXPECT_FALSE(Active("NextLevelButtonOnPlaying"));
}

TEST_F(LevelCompletedTest, ClosingShowsTheResultOnThePlayingPanel) {
  level->SetScore(2500, 2, 7, 0);
  mc().ShowLevelCompletedMsgPanel(level, false);
  // Long enough for the stars and for the play again button, which is expected on the playing
  // panel below.
  Advance(1.5);
  Get<Button>("LevelCompletedOKButton")->Click();
  EXPECT_FALSE(IsVisible("LevelCompletedMsg"));
  // The timer gives way to the score and the stars once the result is on the playing panel.
  EXPECT_FALSE(Active("TimerText"));
  EXPECT_FALSE(Active("TimerImage"));
  EXPECT_TRUE(Active("ScoreText"));
  EXPECT_TRUE(Active("StarsContainer"));
  EXPECT_TRUE(Active("PlayAgainButtonOnPlaying"));
}

/// A device whose screen capture writes a small file, numbered, like a renderer would.
class CapturingDevice : public HeadlessDevice {
 public:
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override {
    // The base class keeps the list that captures() returns. Its result is dropped: success here
    // means that the file was written.
    HeadlessDevice::CaptureScreen(file, pixels);
    // Added before the file is written, so the first picture is numbered 1 and not 0.
    rects.push_back(pixels);
    return FileSystem::WriteTextAtomic(file, "picture " + std::to_string(rects.size()));
  }
  // One entry for each capture, in order; an entry without a value means that no rectangle was
  // asked for.
  std::vector<std::optional<Rect>> rects;
};

TEST_F(LevelCompletedTest, SharingTwiceOverwritesTheSamePicture) {
  CapturingDevice capturing;
  engine.SetDevice(&capturing);
  main_camera->SetRect({0.1f, 0.1f, 0.5f, 0.5f});  // 76.8, 102.4, 384 x 512 pixels
  level->SetScore(2500, 2, 7, 0);
  std::filesystem::path file = AppFolders::Temp() / "VdxLevelShare.png";
  // Both rounds use the same path: the file must read "picture 1" after the first and "picture 2"
  // after the second.
  for (int round = 1; round <= 2; ++round) {
    mc().ShowLevelCompletedMsgPanel(level, false);
    Advance(0.5);
    Get<Button>("LevelCompletedShareButton")->Click();
    EXPECT_FALSE(IsVisible("LevelCompletedMsg"));  // closed at once; the picture comes after the frame
    // Still the count from before this click: 0 in the first round, 1 in the second.
    EXPECT_EQ(capturing.rects.size(), static_cast<size_t>(round - 1));
    Frames(2);
    ASSERT_EQ(capturing.captures().size(), static_cast<size_t>(round));
    EXPECT_EQ(capturing.captures().back(), file);
    ASSERT_TRUE(capturing.rects.back().has_value());
    // Fractions of a pixel are cut off, not rounded: 76.8 becomes 76. The screen is 768 x 1024, so
    // the half-size width and height are whole numbers already.
    EXPECT_EQ(*capturing.rects.back(), Rect(76, 102, 384, 512));
    EXPECT_EQ(FileSystem::ReadText(file), "picture " + std::to_string(round));
    ASSERT_EQ(capturing.shares().size(), static_cast<size_t>(round));
    const ShareRequest& share = capturing.shares().back();
    EXPECT_EQ(share.subject, "Vendrix");
    EXPECT_EQ(share.image, file);
    Advance(0.5);
  }
  int events = 0;
  for (const auto& e : engine.System<Services>().analytics().Events()) {
    // Other events may be recorded as well; only the shares are counted, one for each round.
    if (e.name != "SocialMediaShared") continue;
    ++events;
    EXPECT_EQ(e.values.at("type"), "level");
    EXPECT_EQ(e.values.at("network"), "NativeShareSheet");
  }
  EXPECT_EQ(events, 2);
  // The engine holds a pointer to the local device, so the fixture's own is put back before
  // `capturing` goes out of scope.
  engine.SetDevice(&device);
}

TEST_F(LevelCompletedTest, AFailedCaptureSharesTheTextWithoutAnOldPicture) {
  std::filesystem::path file = AppFolders::Temp() / "VdxLevelShare.png";
  // An older picture is put in place first, so the test can tell that it is removed and not sent
  // along with the text.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "an older picture"));
  // Has to exist before the share, or the message about the missing screenshot would not be
  // caught.
  LogCapture log;
  mc().LevelCompletedMsgSharePressed();
  Frames(2);
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_TRUE(device.shares()[0].image.empty());
  EXPECT_EQ(device.shares()[0].text, MenuController::ShareText(0, InterfaceLanguage::English));
  EXPECT_FALSE(FileSystem::Exists(file));
  EXPECT_TRUE(log.Contains("no screenshot"));
}

}  // namespace
}  // namespace vx::test
