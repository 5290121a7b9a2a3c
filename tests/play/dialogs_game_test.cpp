// The in-game screen and dialogs inside the running game: a level loaded through the game manager
// on the shipped scenes, with the real menu manager, coin ledger and play controller.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "play/play_fixture.h"

namespace vx::test {
namespace {

// Drives the HUD inside a running level and checks what the player would see: element texts,
// active objects, and what the game does after a button is clicked. The constructor boots to the
// main menu, so a test starts there, unlocks levels and loads one with PlayLevel before it touches
// the HUD. Elements are found by name or path through the interface, and a failed lookup reports
// the finder's own error. Clicks that load a level finish some frames later, so WaitForLevel
// follows them before the next check.
class HudInGameTest : public PlayFixture {
 protected:
  HudInGameTest() { BootToMainMenu(); }

  // A missing element fails here with the lookup error. A missing Text component shows only
  // through the "<no text>" fallback, which then fails the caller's comparison.
  std::string TextOf(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  // A missing element counts as inactive but also fails the test, so EXPECT_FALSE(Active(...))
  // cannot pass on a misspelt path.
  bool Active(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    return o && o->activeSelf();
  }
  // The ASSERT macros return from this helper only: after a missing element or button the test is
  // marked failed but its next lines still run.
  void Click(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    ASSERT_NE(o, nullptr) << error;
    Button* b = o->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Click();
  }
  /// Runs frames until the level is the current one and its setup ran again.
  bool WaitForLevel(LevelItem* level) {
    // Gives up after 60 * 5 = 300 frames. A frame runs before the first check, so the state at the
    // moment of the click is not accepted as the result.
    for (int i = 0; i < 60 * 5; ++i) {
      Frames(1);
      // Fetched anew in each frame and checked for null, so no controller pointer is carried
      // across the load.
      GameController* gc = GameController::Instance();
      if (gc && gc->CurrentLevel() == level && gc->CurState() == States::Playing && !IsVisible("LoadingPanel"))
        return true;
    }
    return false;
  }
};

TEST_F(HudInGameTest, TitleScoreAndLabelsInThreeLanguages) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  ASSERT_NE(Hud(), nullptr);  // the level scene brings the interface
  LevelItem* level = Level(10102);
  // Taken from the level itself, so the expected labels follow the level data and only the words
  // around them are fixed here.
  const std::string title = level->Title(), score = std::to_string(level->Score());
  struct Case {
    InterfaceLanguage language;
    std::string title, score;
    const char *next, *again, *close, *share, *retry, *home, *retry_title;
  } cases[] = {
      {InterfaceLanguage::English, "Level " + title, "Score " + score, "Next", "Play again", "Close", "Share", "Retry",
       "Home", "Out of time"},
      {InterfaceLanguage::French, "Niveau " + title, "Score " + score, "Suivant", "Rejouer", "Fermer", "Partager",
       "Réessayer", "Accueil", "Hors du temps"},
      {InterfaceLanguage::Spanish, "Nivel " + title, "Puntos " + score, "Siguiente", "Jugar de nuevo", "Cerrar",
       "Compartir", "Reintentar", "Inicio", "Fuera de tiempo"},
  };
  for (const auto& c : cases) {
    menus().SetLanguage(c.language);  // raises the language event
    // No frame runs between the language change and these reads: the labels have to be rewritten
    // within SetLanguage.
    EXPECT_EQ(TextOf("LevelTitleText"), c.title);
    EXPECT_EQ(TextOf("LevelCompletedTitleText"), c.title);
    EXPECT_EQ(TextOf("ScoreText"), c.score);
    EXPECT_EQ(TextOf("LevelCompletedScoreText"), c.score);
    EXPECT_EQ(TextOf("PlayingNextLevelText"), c.next);
    EXPECT_EQ(TextOf("LevelCompletedNextText"), c.next);
    EXPECT_EQ(TextOf("PlayingPlayAgainText"), c.again);
    EXPECT_EQ(TextOf("LevelCompletedCloseText"), c.close);
    EXPECT_EQ(TextOf("LevelCompletedShareText"), c.share);
    EXPECT_EQ(TextOf("RetryButtonText"), c.retry);
    EXPECT_EQ(TextOf("AbandonButtonText"), c.home);
    EXPECT_EQ(TextOf("RetryTitleText"), c.retry_title);
  }
  // The dialogs' own texts follow the language too.
  Hud()->ShowBuyBallsMsg(2, ColorEnum::Blue, 3);
  // The loop ended on Spanish, and the dialog texts from here to the switch to French depend on
  // that.
  EXPECT_EQ(TextOf("BuyBallsTitle"), "Comprar");
  EXPECT_EQ(TextOf("BuyBallsText"), "2 monedas para obtener 3 bolas extra!");
  EXPECT_EQ(TextOf("BuyBallsYesText"), "Si");
  Hud()->BuyBallsNoButtonPressed();
  // The arguments are score, stars, tries and hits: 5 and 4 come back below as "5 Intentos" and "4
  // Aciertos".
  level->SetScore(3000, 2, 5, 4);
  Hud()->ShowLevelCompletedMsgPanel(level, true);
  EXPECT_EQ(TextOf("LevelCompletedHitsText"), "4 Aciertos");
  EXPECT_EQ(TextOf("LevelCompletedTriesText"), "5 Intentos");
  EXPECT_EQ(TextOf("LevelCompletedScoreText"), "Puntos 3000");
  menus().SetLanguage(InterfaceLanguage::French);
  Hud()->ShowLevelCompletedMsgPanel(level, true);
  // French uses the same word for hits as English, so the tries line is the one that shows the
  // change of language.
  EXPECT_EQ(TextOf("LevelCompletedHitsText"), "4 Hits");
  EXPECT_EQ(TextOf("LevelCompletedTriesText"), "5 Essais");
  Hud()->ShowRetryMsgPanel(RetryReason::WrongBalls);
  EXPECT_EQ(TextOf("RetryTitleText"), "Mauvaise couleur");
}

TEST_F(HudInGameTest, CoinBalanceFollowsTheLedger) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  EXPECT_EQ(TextOf("CoinsBalancePlayingPanelText"), std::to_string(store().GetCoinsBalance()));
  store().SetCoinsBalance(17);
  EXPECT_EQ(TextOf("CoinsBalancePlayingPanelText"), std::to_string(store().GetCoinsBalance()));
  // The comparison with the ledger alone would also pass if both had kept the old balance; the
  // literal proves that 17 arrived.
  EXPECT_EQ(TextOf("CoinsBalancePlayingPanelText"), "17");
}

TEST_F(HudInGameTest, CompletedWithAnOpenNextLevelLeadsToIt) {
  // 10103 is opened although 10102 is played: the open next level is what makes the message offer
  // Next in place of OK.
  UnlockUpTo(10103);
  PlayLevel(10102);
  LevelItem* level = Level(10102);
  level->SetScore(2000, 1, 9, 0);
  Hud()->ShowLevelCompletedMsgPanel(level, false);
  EXPECT_TRUE(Active("LevelCompletedNextButton"));
  EXPECT_FALSE(Active("LevelCompletedOKButton"));
  // The playing panel's buttons come with a delay: LevelCompletedTest finds play again still off
  // after 0.45 s and on after 0.55 s.
  Advance(0.6);
  EXPECT_TRUE(Active("NextLevelButtonOnPlaying"));
  EXPECT_TRUE(Active("PlayAgainButtonOnPlaying"));
  Click("LevelCompletedNextButton");
  EXPECT_FALSE(IsVisible("LevelCompletedMsg"));
  EXPECT_TRUE(WaitForLevel(Level(10103)));
  // The new level's set-up hid the result again.
  EXPECT_FALSE(Active("NextLevelButtonOnPlaying"));
  EXPECT_FALSE(Active("PlayAgainButtonOnPlaying"));
  EXPECT_FALSE(Active("StarsContainer"));
}

TEST_F(HudInGameTest, PlayAgainReloadsTheSameLevel) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  LevelItem* level = Level(10102);
  level->SetScore(2000, 1, 9, 0);
  Hud()->ShowLevelCompletedMsgPanel(level, false);
  Advance(0.6);
  Click("PlayAgainButtonOnPlaying");
  EXPECT_FALSE(IsVisible("LevelCompletedMsg"));
  // The loading panel is up before any frame has run. WaitForLevel needs it here, because a reload
  // of the same level leaves the current level unchanged.
  EXPECT_TRUE(IsVisible("LoadingPanel"));
  EXPECT_TRUE(WaitForLevel(level));
}

TEST_F(HudInGameTest, ShareNamesTheLevelsSequentialNumber) {
  UnlockUpTo(10103);
  PlayLevel(10103);
  // The shared text depends on the interface language, so it is fixed before the comparison with
  // the English sentence.
  menus().SetLanguage(InterfaceLanguage::English);
  LevelItem* level = Level(10103);
  level->SetScore(2000, 1, 9, 0);
  Hud()->ShowLevelCompletedMsgPanel(level, false);
  Advance(0.5);
  Click("LevelCompletedShareButton");
  // The picture is taken after the frame and the share follows it, so nothing can be read from the
  // device straight after the click.
  Frames(2);
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_EQ(device.shares()[0].subject, "Vendrix");
  // The level's id is 10103, but the text must name it as level 3.
  EXPECT_EQ(device.shares()[0].text, "Vendrix: I just completed level 3! Oh Yeah!");
  ASSERT_EQ(device.captures().size(), 1u);
  EXPECT_EQ(device.captures()[0].filename(), "VdxLevelShare.png");
}

TEST_F(HudInGameTest, RetryMessageButtonsReloadOrLeaveTheLevel) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  LevelItem* level = Level(10102);
  Hud()->ShowRetryMsgPanel(RetryReason::TimeOut);
  Advance(0.5);
  Click("RetryLevelButton");
  EXPECT_FALSE(IsVisible("RetryMsg"));
  EXPECT_TRUE(WaitForLevel(level));

  Hud()->ShowRetryMsgPanel(RetryReason::NoHits);
  Advance(0.5);
  Click("RetryHomeButton");
  // Waits at most 180 frames and stops as soon as the menu shows; the expectation below reports a
  // wait that ran out.
  for (int i = 0; i < 60 * 3 && !IsVisible("MainMenu"); ++i) Frames(1);
  EXPECT_TRUE(IsVisible("MainMenu"));
}

TEST_F(HudInGameTest, RestartConfirmationYesReloadsTheLevel) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  Hud()->HideRetryButton();  // the restart button is the one on screen during play
  Click("LevelRestartButton");
  EXPECT_TRUE(IsVisible("ConfirmMsg"));
  EXPECT_EQ(TimeScale(), 0.0f);
  // The dialog asks its question, in the interface language.
  EXPECT_EQ(TextOf("ConfirmMsg/ConfirmMsgText"), "Restart the level?");
  menus().SetLanguage(InterfaceLanguage::Spanish);
  EXPECT_EQ(TextOf("ConfirmMsg/ConfirmMsgText"), "¿Reiniciar el nivel?");
  // Frames still run while the time scale is 0, so the dialog gets its half second although the
  // game stands still.
  Advance(0.5);
  Click("RestartLevelYesButton");
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
  EXPECT_TRUE(WaitForLevel(Level(10102)));
  Advance(0.5);  // the loading panel's hide animation ends: the last panel closed resumes the game
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(HudInGameTest, WhiteButtonBringsTheWhiteBallsBackAfterAColourSwitch) {
  // Level 3 has white and red balls: a player who picks red must be able to go back to white.
  UnlockUpTo(10103);
  PlayLevel(10103);
  // NoColor is the white ball. Both colours must be in the level's supply, or the switch below
  // would have nothing to switch between.
  ASSERT_GT(Table().MaxBalls(ColorEnum::NoColor), 0);
  ASSERT_GT(Table().MaxBalls(ColorEnum::Red), 0);
  EXPECT_TRUE(Active("WhiteButton"));
  EXPECT_EQ(TextOf("WhiteText"), std::to_string(Table().Balls(ColorEnum::NoColor)));
  Click("RedButton");
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Red);
  ASSERT_NE(Balls().Ball(), nullptr);
  // The controller's current colour and the colour of the ball on the table are separate values;
  // both must follow the button.
  EXPECT_EQ(Balls().Ball()->GetComponent<BallAI>()->Color, ColorEnum::Red);
  Click("WhiteButton");
  EXPECT_EQ(Balls().CurrentColor(), ColorEnum::NoColor);
  ASSERT_NE(Balls().Ball(), nullptr);
  EXPECT_EQ(Balls().Ball()->GetComponent<BallAI>()->Color, ColorEnum::NoColor);
  // White balls are never sold: when they run out the button shows 0 and no coin badge.
  const int white = Table().Balls(ColorEnum::NoColor);
  for (int i = 0; i < white; ++i) {
    // After a shot the next ball takes a while to appear; this waits for it, but no longer than 90
    // frames.
    for (int f = 0; f < 90 && !Balls().BallCreated(); ++f) Frames(1);
    Click("WhiteButton");
    Gc().ShootDirect();
    Advance(1.1);
  }
  EXPECT_EQ(Table().Balls(ColorEnum::NoColor), 0);
  EXPECT_EQ(TextOf("WhiteText"), "0");
  EXPECT_FALSE(Active("WhiteButtonCoins"));
  EXPECT_TRUE(Active("RedButton"));
}

// A colour whose balls are spent, tapped when nothing can bring more (0 coins and the store
// offline, or the first level, which sells none): a word says why instead of nothing.
TEST_F(HudInGameTest, AnEmptyColourThatCannotBeBoughtSaysWhy) {
  struct Case {
    int level;
    bool message_box;
    const char* says;
  } cases[] = {{10101, false, "No balls of this colour left. Balls can be bought from the second level on."},
               {10102, true, "<b>No balls of this colour left.</b>\nThe store is offline"}};
  UnlockUpTo(10102);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayLevel(c.level);
    if (IsVisible("Help1")) {
      ASSERT_EQ(Run("tap Help1/CloseButton")["ok"], true);
      Advance(0.5);
    }
    ASSERT_FALSE(store().IsStoreAvailable());
    ASSERT_EQ(store().GetCoinsBalance(), 0);
    // Every blue ball shot off to the side, as a player would waste them.
    const nlohmann::json shot = Run("aim 4 -2");
    ASSERT_EQ(shot["ok"], true) << shot.dump();
    for (int i = 0; i < 10 && Gc().CurTableController()->Balls(ColorEnum::Blue) > 0; ++i) {
      std::ostringstream swipe;
      swipe << "swipe " << shot["from"][0] << " " << shot["from"][1] << " " << shot["to"][0] << " " << shot["to"][1] << " 0.15";
      ASSERT_EQ(Run(swipe.str())["ok"], true);
      Advance(3.5);
    }
    ASSERT_EQ(Gc().CurTableController()->Balls(ColorEnum::Blue), 0);
    ASSERT_EQ(Run("tap BlueButton")["ok"], true);
    Advance(0.4);
    if (c.message_box) {
      ASSERT_TRUE(IsVisible("MsgBoxPanel"));
      EXPECT_EQ(TextOf("MsgBoxText").rfind(c.says, 0), 0u) << TextOf("MsgBoxText");
      Run("tap MsgBoxPanel/OkButton");
    } else {
      const auto notices = panels().LiveNotices();
      ASSERT_FALSE(notices.empty());
      EXPECT_EQ(notices.back().message, c.says);
    }
    Advance(0.5);
  }
}

TEST_F(HudInGameTest, PanelCommandsReachTheGame) {
  UnlockUpTo(10102);
  PlayLevel(10102);
  // A text that names no colour does nothing; the force slider sets the ball controller's force.
  Hud()->CreateBall("Purple");
  Hud()->CreateBall("blue");
  ASSERT_NE(Balls().Ball(), nullptr);
  std::string error;
  Slider* slider = ui().FindElement("ForceSlider", &error)->GetComponent<Slider>();
  // The force and its label are read with no frame in between, so the slider has to pass its value
  // on within SetValue.
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(Balls().Force, 2.5f);
  EXPECT_EQ(TextOf("ForceTitle"), "2.5");
  slider->SetValue(42);  // the slider stops at its end
  // The controller receives the limited value: 42 was asked for, 3.5 arrives.
  EXPECT_FLOAT_EQ(Balls().Force, 3.5f);
  Click("PauseButton");
  Advance(0.5);
  EXPECT_TRUE(IsVisible("GamePausedMenu"));
}

}  // namespace
}  // namespace vx::test
