// The rules of a level in the running game: the first level's help, wrong balls, holes hit twice,
// the last ball, buying balls, time-outs, pauses; with real physics for the balls that drop.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/ui/button.h"
#include "play/play_fixture.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

class PlayRulesTest : public PlayFixture {
 protected:
  /// A level unlocked and set up, past its help panel if it has one.
  void Start(int unique) {
    BootToMainMenu();
    if (unique > 10101) UnlockUpTo(unique);
    PlayLevel(unique);
    if (IsVisible("Help1")) {
      menus().HideHelp("Help1");
      Advance(0.5);
    }
    ASSERT_EQ(Gc().CurState(), States::Playing);
  }
  /// Shoots the waiting ball straight into the far rail (no hole lies on that line on the
  /// tables used here) and returns it.
  BallAI* ShootAway() {
    for (int i = 0; i < 90 && !Balls().BallCreated(); ++i) Frames(1);
    EXPECT_TRUE(Balls().BallCreated());
    if (!Balls().BallCreated()) return nullptr;
    BallAI* ball = Balls().Ball()->GetComponent<BallAI>();
    Gc().ShootDirect();
    return ball;
  }
  /// Drops the ball into the hole from just above it.
  void DropInto(BallAI& ball, HoleAI& hole) {
    DropAt(ball, hole.transform().position() + Vec3{0, 0.3f, 0});
    Advance(1.0);
  }
  bool Active(std::string_view path) {
    GameObject* o = ui().FindElement(path);
    return o != nullptr && o->activeInHierarchy();
  }
};

TEST_F(PlayRulesTest, FirstLevelPlaysOnlyAfterTheHelpPanel) {
  BootToMainMenu();
  PlayLevel(10101);
  Advance(0.5);
  EXPECT_TRUE(IsVisible("Help1"));
  EXPECT_NE(Gc().CurState(), States::Playing);
  EXPECT_FALSE(Gc().InGameModePlay());
  EXPECT_TRUE(Balls().BallCreated()) << "the ball waits behind the help";
  menus().HideHelp("Help1");
  Advance(0.5);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
  // Its colours never offer extra balls, even when they run out. (Its hole lies straight ahead:
  // each ball is taken off the table before it can win the level.)
  for (int i = 0; i < 10; ++i) {
    BallAI* ball = ShootAway();
    ASSERT_NE(ball, nullptr) << "shot " << i;
    DropAt(*ball, {0, -30, 0});
    Advance(1.1);
  }
  EXPECT_EQ(Table().BlueBalls(), 0);
  store().SetCoinsBalance(5);
  Gc().CreateBall(ColorEnum::Blue);
  Advance(0.5);
  EXPECT_FALSE(IsVisible("BuyBalls"));
}

TEST_F(PlayRulesTest, WrongBallOpensTheRetryPanelAfterOneAndAHalfSeconds) {
  Start(10102);
  BallAI* blue = ShootAway();
  ASSERT_NE(blue, nullptr);
  HoleAI* yellow = OpenHole(ColorEnum::Yellow);
  ASSERT_NE(yellow, nullptr);
  DropAt(*blue, yellow->transform().position() + Vec3{0, 0.3f, 0});
  for (int i = 0; i < 60 && Gc().CurState() == States::Playing; ++i) Frames(1);
  const double at = Now();
  EXPECT_EQ(Gc().CurState(), States::Idle) << "shooting and the timer stop at once";
  EXPECT_FALSE(Gc().IsLevelFinished());
  EXPECT_EQ(Table().OpenHoles().size(), 2u) << "a wrong ball hits nothing";
  while (Now() - at < 1.4) Frames(1);
  EXPECT_FALSE(IsVisible("RetryMsg"));
  EXPECT_EQ(TimeScale(), 1.0f);
  while (Now() - at < 1.6) Frames(1);
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(TextOf("RetryTitleText"), "Wrong color");
  EXPECT_FALSE(Gc().IsLevelFinished());
  // Closed without retrying (the last open panel): play goes on.
  panels().HidePanel("RetryMsg", "Pellam");
  Advance(0.5);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayRulesTest, BallThroughTheSameHoleTwiceScoresOnce) {
  Start(10104);  // MaxHits, six blue holes, 60 s
  ASSERT_TRUE(Gc().HitsMode());
  BallAI* ball = ShootAway();
  ASSERT_NE(ball, nullptr);
  Ref<BallAI> ref(ball);
  HoleAI* hole = OpenHole(ColorEnum::Blue);
  ASSERT_NE(hole, nullptr);
  DropInto(*ball, *hole);
  EXPECT_EQ(Gc().Hits(), 1);
  EXPECT_EQ(Table().OpenHoles().size(), 5u);
  EXPECT_TRUE(ball->IsGone()) << "it fell through onto the ground";
  ASSERT_TRUE(ref) << "still there: it is removed 5 s after touching the ground";
  DropInto(*ball, *hole);
  EXPECT_EQ(Gc().Hits(), 1);
  EXPECT_EQ(Table().OpenHoles().size(), 5u);
  EXPECT_FALSE(Gc().IsLevelFinished());
  Advance(4.5);
  EXPECT_FALSE(ref) << "gone 5 s after it touched the ground";
}

TEST_F(PlayRulesTest, LastBallWithHolesOpenOnlyBringsTheRetryButton) {
  Start(10102);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(ShootAway(), nullptr);
    Advance(1.1);
  }
  EXPECT_EQ(Table().BlueBalls(), 0);
  EXPECT_FALSE(Balls().BallCreated()) << "blue has run out: no ball is placed";
  Gc().CreateBall(ColorEnum::Yellow);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(ShootAway(), nullptr);
    Advance(1.1);
  }
  EXPECT_EQ(Table().RemainingBalls(), 0);
  EXPECT_TRUE(Active("PlayingPanel/RetryButton"));
  EXPECT_FALSE(Active("PlayingPanel/LevelRestartButton"));
  Advance(3);
  EXPECT_FALSE(IsVisible("RetryMsg"));
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_FALSE(Gc().IsLevelFinished());
}

TEST_F(PlayRulesTest, BuyingBallsTwiceOffersTheStockThenTwiceIt) {
  Start(10102);
  store().SetCoinsBalance(5);
  for (int round = 1; round <= 2; ++round) {
    while (Table().BlueBalls() > 0) {
      ASSERT_NE(ShootAway(), nullptr);
      Advance(1.1);
    }
    Gc().CreateBall(ColorEnum::Blue);
    Advance(0.5);
    ASSERT_TRUE(IsVisible("BuyBalls")) << "round " << round;
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(Hud()->pendingBallToBuy(), ColorEnum::Blue);
    EXPECT_EQ(Hud()->pendingNumberOfBallsToBuy(), 5 * round) << "round " << round;
    EXPECT_EQ(TimeScale(), 0.0f);
    Hud()->BuyBallsYesButtonPressed();
    Advance(0.5);
    EXPECT_EQ(Table().MaxBlueBalls, 10 * round);
    EXPECT_EQ(Table().BlueBalls(), 5 * round);
    EXPECT_TRUE(Balls().BallCreated());
    EXPECT_EQ(Balls().CurrentColor(), ColorEnum::Blue);
    EXPECT_EQ(store().GetCoinsBalance(), 5 - round);
    EXPECT_EQ(Sounds().back(), "Coin");
  }
}

TEST_F(PlayRulesTest, BuyingWithoutCoinsWhileTheServerAnswersShowsNotEnoughCoins) {
  Start(10102);
  store().SetCoinsBalance(0);
  store().SetIsStoreAvailable(true);
  while (Table().BlueBalls() > 0) {
    ASSERT_NE(ShootAway(), nullptr);
    Advance(1.1);
  }
  Gc().CreateBall(ColorEnum::Blue);
  Advance(0.5);
  ASSERT_TRUE(IsVisible("BuyBalls")) << "the server answers: the offer is made";
  Hud()->BuyBallsYesButtonPressed();
  Advance(0.5);
  EXPECT_EQ(Table().MaxBlueBalls, 5) << "nothing bought";
  EXPECT_EQ(Table().BlueBalls(), 0);
}

TEST_F(PlayRulesTest, OutOfBallsTheShootButtonSaysWhyAndTheWayOn) {
  Start(10102);
  store().SetCoinsBalance(0);
  auto spend_every_ball = [this] {
    while (Table().RemainingBalls() > 0) {
      if (!Balls().BallCreated()) Gc().CreateBall(Table().BlueBalls() > 0 ? ColorEnum::Blue : ColorEnum::Yellow);
      ASSERT_NE(ShootAway(), nullptr);
      Advance(1.1);
    }
  };
  spend_every_ball();
  // No coins: the retry message says "No more balls!" and offers the restart.
  ui().FindElement("ShootButton")->GetComponent<Button>()->Click();
  Advance(0.5);
  ASSERT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TextOf("RetryTitleText"), "No more balls!");
  // Closed without retrying, the playing panel keeps the retry button.
  ui().FindElement("RetryMsg/CloseButton")->GetComponent<Button>()->Click();
  Advance(1.0);
  EXPECT_TRUE(Active("PlayingPanel/RetryButton"));
  // With coins, a quick message points to the colour buttons, which sell more balls.
  store().SetCoinsBalance(3);
  ui().FindElement("ShootButton")->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_FALSE(IsVisible("RetryMsg"));
  const auto notices = panels().LiveNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].message, "No more balls: a colour button buys more.");
}

TEST_F(PlayRulesTest, OutOfBallsAndRefusedForWantOfCoinsOffersTheRetry) {
  Start(10102);
  store().SetCoinsBalance(0);
  store().SetIsStoreAvailable(true);  // the server answers: the offer is made, then refused
  while (Table().RemainingBalls() > 0) {
    if (!Balls().BallCreated()) Gc().CreateBall(Table().BlueBalls() > 0 ? ColorEnum::Blue : ColorEnum::Yellow);
    ASSERT_NE(ShootAway(), nullptr);
    Advance(1.1);
  }
  ui().FindElement("BlueButton")->GetComponent<Button>()->Click();
  Advance(0.5);
  ASSERT_TRUE(IsVisible("BuyBalls"));
  Hud()->BuyBallsYesButtonPressed();
  Advance(0.5);
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TextOf("RetryTitleText"), "No more balls!");
}

TEST_F(PlayRulesTest, TimeOutByMode) {
  // Arcade with a limit of its own: the retry panel with "Out of time", the game frozen.
  Start(10102);
  Gc().TimeOut();
  Advance(0.5);
  EXPECT_TRUE(Gc().IsLevelFinished());
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TextOf("RetryTitleText"), "Out of time");
  EXPECT_EQ(Level(10102)->Score(), 0);
}

TEST_F(PlayRulesTest, ClosingTheOutOfTimeMessageLeavesTheRetryButtonAndNoShots) {
  Start(10102);
  Gc().TimeOut();
  Advance(0.5);
  ASSERT_TRUE(IsVisible("RetryMsg"));
  std::string error;
  GameObject* close = ui().FindElement("RetryMsg/CloseButton", &error);
  ASSERT_NE(close, nullptr) << error;
  close->GetComponent<Button>()->Click();
  Advance(1.0);
  EXPECT_FALSE(IsVisible("RetryMsg"));
  EXPECT_TRUE(Active("PlayingPanel/RetryButton")) << "the way on after a lost level";
  // The direct-shot button spends nothing on a level that is over.
  const int balls = Table().RemainingBalls(), tries = Gc().Tries();
  Gc().ShootDirect();
  EXPECT_EQ(Table().RemainingBalls(), balls);
  EXPECT_EQ(Gc().Tries(), tries);
  ui().FindElement("PlayingPanel/RetryButton")->GetComponent<Button>()->Click();
  for (int i = 0; i < 60 * 5 && !(Gc().CurState() == States::Playing && !Gc().IsLevelFinished()); ++i) Frames(1);
  Advance(0.5);  // the loading panel's hide animation ends: the last panel closed resumes the game
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayRulesTest, NoDirectShotOnceTheLevelIsWon) {
  Start(10102);
  Gc().winlevel();
  Advance(0.5);
  ASSERT_TRUE(Gc().IsLevelFinished());
  const int balls = Table().RemainingBalls();
  Gc().ShootDirect();
  EXPECT_EQ(Table().RemainingBalls(), balls);
  // Closing the completed message of a won level shows no retry button.
  Hud()->LevelCompletedMsgClosePressed();
  Advance(1.0);
  EXPECT_FALSE(Active("PlayingPanel/RetryButton"));
}

TEST_F(PlayRulesTest, MaxHitsWithoutHitsAtTheEndOfItsTimeIsRetried) {
  Start(10104);
  ASSERT_NE(Hud(), nullptr);
  EXPECT_EQ(Hud()->TimeLeft(), 60);
  Advance(59);
  EXPECT_FALSE(Gc().IsLevelFinished());
  Advance(1.5);
  EXPECT_TRUE(Gc().IsLevelFinished());
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TextOf("RetryTitleText"), "No hits!");
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(PlayRulesTest, MaxHitsWithHitsIsCompletedAtTheTimeOut) {
  Start(10104);
  for (int i = 0; i < 3; ++i) {
    BallAI* ball = ShootAway();
    ASSERT_NE(ball, nullptr);
    DropInto(*ball, *OpenHole(ColorEnum::Blue));
  }
  EXPECT_EQ(Gc().Hits(), 3);
  const int left = Hud()->TimeLeft();
  Gc().TimeOut();
  EXPECT_EQ(Gc().CurState(), States::Finished);
  Advance(0.5);
  // 3 hits with Time 60 is 2 stars; the clock stopped with the time-out (time scale 0).
  EXPECT_EQ(Hud()->TimeLeft(), left);
  EXPECT_EQ(Level(10104)->Stars(), 2);
  EXPECT_EQ(Level(10104)->Hits(), 3);
  EXPECT_EQ(Level(10104)->Score(), 3000 + left * 50 + 9 * 500);
  EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
}

TEST_F(PlayRulesTest, EveryHoleOfAMaxHitsLevelBeforeTheTimeOut) {
  Start(10104);
  for (int i = 0; i < 6; ++i) {
    BallAI* ball = ShootAway();
    ASSERT_NE(ball, nullptr);
    HoleAI* hole = OpenHole(ColorEnum::Blue);
    ASSERT_NE(hole, nullptr);
    DropAt(*ball, hole->transform().position() + Vec3{0, 0.3f, 0});
    for (int f = 0; f < 90 && Gc().Hits() == i; ++f) Frames(1);
    ASSERT_EQ(Gc().Hits(), i + 1);
  }
  EXPECT_TRUE(Gc().IsLevelFinished());
  EXPECT_EQ(Gc().CurState(), States::Finished);
  const int left = Hud()->TimeLeft();
  Advance(1.5);
  EXPECT_EQ(Level(10104)->Hits(), 6);
  EXPECT_EQ(Level(10104)->Stars(), 3);
  EXPECT_EQ(Level(10104)->Score(), 6000 + left * 50 + 6 * 500);
  // A late ball in a hole, or the lose shortcut, changes nothing now.
  Gc().loseLevel();
  Advance(0.5);
  EXPECT_FALSE(IsVisible("RetryMsg"));
  EXPECT_EQ(Level(10104)->Score(), 6000 + left * 50 + 6 * 500);
}

TEST_F(PlayRulesTest, PauseFreezesAndAbandonLeaves) {
  Start(10102);
  game().PauseGame();
  Frames(2);
  EXPECT_EQ(Gc().CurState(), States::Paused);
  EXPECT_EQ(TimeScale(), 0.0f);
  game().AbandonLevel();
  EXPECT_EQ(Gc().CurState(), States::Idle);
  EXPECT_EQ(TimeScale(), 1.0f);
  // The pause menu closing on the way out does not bring the level back to play.
  for (int i = 0; i < 120 && GameController::Instance() != nullptr; ++i) {
    Frames(1);
    if (GameController::Instance() != nullptr) {
      ASSERT_NE(Gc().CurState(), States::Playing) << "frame " << i;
    }
  }
  for (int i = 0; i < 300 && !IsVisible("MainMenu"); ++i) Frames(1);
  EXPECT_TRUE(IsVisible("MainMenu"));
  EXPECT_EQ(GameController::Instance(), nullptr);
  EXPECT_EQ(TimeScale(), 1.0f) << "the main menu runs";
}

TEST_F(PlayRulesTest, TheMainMenuRunsAfterALostLevelIsLeft) {
  Start(10102);
  Gc().TimeOut();  // frozen, with the retry message
  Advance(0.5);
  ui().FindElement("RetryHomeButton")->GetComponent<Button>()->Click();
  for (int i = 0; i < 300 && !IsVisible("MainMenu"); ++i) Frames(1);
  ASSERT_TRUE(IsVisible("MainMenu"));
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayRulesTest, ThePauseMenusCloseButtonResumesTheLevel) {
  Start(10102);
  ui().FindElement("PauseButton")->GetComponent<Button>()->Click();
  Advance(0.5);
  ASSERT_TRUE(IsVisible("GamePausedMenu"));
  ASSERT_EQ(TimeScale(), 0.0f);
  ui().FindElement("GamePausedMenu/CloseButton")->GetComponent<Button>()->Click();
  Advance(0.5);
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_FALSE(IsVisible("Background"));
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PlayRulesTest, ThePauseMenusSettingsAndLevelsComeBackToIt) {
  Start(10102);
  auto click = [this](std::string_view path) {
    GameObject* o = ui().FindElement(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    // A player's tap: the button must be the one under the finger, not covered by another panel.
    GameObject* hit = ui().HitTest(ui().ScreenRectOf(*o).Center());
    ASSERT_EQ(UiSystem::HandlerOf(hit), static_cast<Selectable*>(o->GetComponent<Button>()))
        << path << " is covered by " << (hit ? hit->Path() : std::string("nothing"));
    o->GetComponent<Button>()->Click();
    Advance(0.5);
  };
  game().PauseGame();
  Advance(0.5);
  for (auto [button, panel, back] : {std::tuple{"SettingsButtonOnPlaying", "SettingsPanel", "SettingsCloseButton"},
                                     std::tuple{"LevelsButtonOnPlaying", "LevelsPanel", "LevelsPanel/BackButton"}}) {
    click(std::string("GamePausedMenu/") + button);
    EXPECT_TRUE(IsVisible(panel)) << button;
    EXPECT_FALSE(IsVisible("GamePausedMenu")) << "it would cover " << panel;
    click(back);
    EXPECT_FALSE(IsVisible(panel));
    EXPECT_TRUE(IsVisible("GamePausedMenu")) << "back from " << panel;
    EXPECT_FALSE(IsVisible("MainMenu"));
    EXPECT_EQ(Gc().CurState(), States::Paused) << "still paused after " << panel;
    EXPECT_EQ(TimeScale(), 0.0f);
  }
  click("GamePausedMenu/LoginButtonOnPlaying");
  ASSERT_FALSE(panels().LiveNotices().empty());
  EXPECT_EQ(panels().LiveNotices().back().message, "Sign-in is not available in this version.");
  click("GamePausedMenu/ResumeButton");
  EXPECT_EQ(Gc().CurState(), States::Playing);
}

TEST_F(PlayRulesTest, EscapeClosesTheTopmostPanelOrPausesNeverQuits) {
  Start(10102);
  auto escape = [this] {
    engine.System<Input>().FeedEscapeKey();
    Advance(0.5);
  };
  escape();
  EXPECT_TRUE(IsVisible("GamePausedMenu")) << "nothing open: Escape pauses";
  EXPECT_EQ(Gc().CurState(), States::Paused);
  escape();
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_EQ(Gc().CurState(), States::Playing);
  // A dialog closes as its own close button would close it.
  Hud()->HideRetryButton();
  ui().FindElement("LevelRestartButton")->GetComponent<Button>()->Click();
  Advance(0.5);
  ASSERT_TRUE(IsVisible("ConfirmMsg"));
  escape();
  EXPECT_FALSE(IsVisible("ConfirmMsg"));
  EXPECT_EQ(TimeScale(), 1.0f) << "as its no button";
  // Help over the pause menu: Escape closes the help and the pause menu comes back.
  game().PauseGame();
  Advance(0.5);
  menus().ShowHelp();
  Advance(0.5);
  escape();
  EXPECT_FALSE(IsVisible("Help1"));
  EXPECT_TRUE(IsVisible("GamePausedMenu"));
  escape();
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_FALSE(engine.quitRequested()) << "Escape never quits the game";
  // The phone's back key keeps its meaning.
  engine.System<Input>().FeedBackKey();
  Frames(1);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(PlayRulesTest, RestartSetsTheLevelUpAgain) {
  Start(10102);
  ShootAway();
  Advance(1.1);
  EXPECT_EQ(Gc().Tries(), 1);
  EXPECT_EQ(Table().BlueBalls(), 4);
  game().RestartLevel();
  Advance(2);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_EQ(Gc().Tries(), 0);
  EXPECT_EQ(Table().BlueBalls(), 5);
  EXPECT_EQ(Balls().BallsList().size(), 0u);
  EXPECT_EQ(engine.FindObjectsWithTag("Ball").size(), 1u) << "only the new waiting ball";
}

TEST_F(PlayRulesTest, TablesUseOnlyColoursWithStock) {
  BootToMainMenu();
  for (int n = 1; n <= 5; ++n) {
    const std::string path = "Prefabs/Levels/Level" + std::to_string(n);
    GameObject* table = engine.System<PrefabLibrary>().Instantiate(path);
    ASSERT_NE(table, nullptr) << path;
    EXPECT_EQ(TableController::CheckTable(*table, path), "") << path;
    engine.Destroy(table);
    Frames(1);
  }
  // A red hole on a table with blue balls only is refused, naming the file.
  GameObject* table = engine.CreateObject("Table");
  table->AddComponent<TableController>()->MaxBlueBalls = 3;
  engine.CreateObject("Hole", &table->transform())->AddComponent<HoleAI>()->Color = ColorEnum::Red;
  EXPECT_EQ(TableController::CheckTable(*table, "Prefabs/Levels/Level7"),
            "table Prefabs/Levels/Level7 has holes of colours without stock: Red");
  GameObject* bare = engine.CreateObject("Bare");
  EXPECT_EQ(TableController::CheckTable(*bare, "Prefabs/Levels/Level8"), "table Prefabs/Levels/Level8 has no TableController");
}

}  // namespace
}  // namespace vx::test
