/*
 * Drives the level flow of the real game on the headless device, from loading to result, replay,
 * abandon and pause, and checks scenes, panels, sounds, coins and stored progress. LifecycleTest
 * boots to the main menu and counts GameManager's events; tests compare these counts around a
 * step. Play takes a level all the way into play, while tests about the choice of level call
 * LoadLevel directly. Effects of the call itself are checked at once, and those that need time
 * after Frames or Advance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/level_item.h"
#include "flow/game_fixture.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

class LifecycleTest : public GameFixture {
 protected:
  LifecycleTest() {
    ready_ = Subscription(GameManager::OnLevelIsReadyForSetupEvent, [this] { ++ready; });
    loading_ = Subscription(GameManager::OnLoadingStarted, [this] { ++loads; });
    paused_ = Subscription(GameManager::OnGamePausedEvent, [this] { ++paused; });
    resumed_ = Subscription(GameManager::OnGameResumedEvent, [this] { ++resumed; });
    set_up_ = Subscription(GameManager::OnLevelSetupCompletedEvent, [this] { ++set_up; });
    BootToMainMenu();
    // set_up keeps its count, because Play only looks for an increase in it.
    ready = loads = paused = resumed = 0;  // the start-up's own main-scene load counts as ready once
  }
  // Loads the level and runs until its play controller has set it up and play starts.
  void Play(int unique) {
    int before = ready, set_up_before = set_up;
    game().LoadLevel(Level(unique));
    // The wait is bounded, so a level that is never set up fails an ASSERT below instead of
    // hanging the test. Those ASSERTs leave only this helper; the calling test goes on.
    for (int i = 0; i < 240 && set_up == set_up_before; ++i) Frames(1);
    ASSERT_GT(ready, before) << "level " << unique << " never became ready";
    ASSERT_GT(set_up, set_up_before) << "level " << unique << " was never set up";
    Advance(0.3);
  }
  size_t Count(const std::vector<std::string>& list, const std::string& what) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), what));
  }
  int LevelCompletedEvents() {
    int n = 0;
    // Each comparison adds 0 or 1.
    for (const auto& e : engine.System<Services>().analytics().Events()) n += e.name == "LevelCompleted";
    return n;
  }
  int ready = 0, loads = 0, paused = 0, resumed = 0, set_up = 0;

 private:
  Subscription ready_, loading_, paused_, resumed_, set_up_;
};

TEST_F(LifecycleTest, PlayingALevelGoesThroughLoadingToPlay) {
  Play(10101);
  EXPECT_EQ(engine.scenes().activeSceneName(), "LevelTable");
  EXPECT_EQ(game().CurrentLevel(), Level(10101));
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(IsVisible("LoadingPanel"));
  EXPECT_FALSE(IsVisible("MainMenu"));
  EXPECT_FALSE(IsVisible("Background"));
  bool woosh = false;
  for (const auto& r : panels().uiSoundRequests()) woosh = woosh || r.name == "Woosh Out";
  EXPECT_TRUE(woosh);
  ASSERT_NE(MusicManager::Instance(), nullptr);
  EXPECT_TRUE(MusicManager::Instance()->IsPlayingMode());
  EXPECT_EQ(Count(Sounds(), "PlayingMusic"), 1u);
  // The managers and their panels came along.
  EXPECT_NE(MenuManager::Instance(), nullptr);
  EXPECT_NE(StoreManager::Instance(), nullptr);
}

// The purse goes from 0 to 10, is emptied and goes to 10 again, then stays at 10 and not 20 after
// the third win, because it was not empty.
TEST_F(LifecycleTest, FreeCoinsOnTheFirstLevelOnlyWithAnEmptyPurse) {
  Play(10101);
  game().LevelCompleted(1500, 3, 1, 5);
  EXPECT_EQ(store().GetCoinsBalance(), 10);
  EXPECT_TRUE(IsVisible("MsgBoxPanel"));
  EXPECT_NE(TextOf("MsgBoxPanel/MsgBoxText").find("10 free coins"), std::string::npos);
  EXPECT_EQ(Sounds().back(), "Coin");
  menus().HideMsgBox();

  // Again with the purse emptied and 10102 still unplayed: 10 more.
  store().SetCoinsBalance(0);
  Play(10101);
  game().LevelCompleted(1200, 2, 2, 5);
  EXPECT_EQ(store().GetCoinsBalance(), 10);
  // With coins in hand: nothing.
  Play(10101);
  game().LevelCompleted(1300, 2, 2, 5);
  EXPECT_EQ(store().GetCoinsBalance(), 10);
}

TEST_F(LifecycleTest, ReplayKeepsTheLatestResultAndReportsOnlyTheFirst) {
  Play(10101);
  game().LevelCompleted(1500, 3, 1, 5);
  EXPECT_EQ(LevelCompletedEvents(), 1);
  Play(10101);
  // The first argument comes back as Score and the third as Tries. The replay is worse, 1200
  // against 1500, and still replaces the stored result, while the analytics count stays at one.
  game().LevelCompleted(1200, 2, 4, 5);
  EXPECT_EQ(Level(10101)->Score(), 1200);
  EXPECT_EQ(Level(10101)->Tries(), 4);
  EXPECT_EQ(LevelCompletedEvents(), 1);
  EXPECT_EQ(Level(10102)->Status(), ItemStatus::Available);
  // Stored on the device as well.
  DataManager::ResetForTesting();
  vx::WorldsList reloaded;
  // A second list is built from the catalogue and the saved progress is then laid on its levels,
  // so the score cannot come from the game's own list in memory.
  ASSERT_TRUE(DataManager::Instance().LoadWorldsInfo(reloaded));
  DataManager::Instance().LoadWorldsProgressFromLocalStorage(reloaded);
  EXPECT_EQ(reloaded.FindLevel(10101)->Score(), 1200);
}

TEST_F(LifecycleTest, NextAndPrevious) {
  // Only the current level matters here: the tables of these levels need not exist.
  game().WorldsList().SetProgressFromStore(10201);  // every level before 10201 has a result
  // The store keeps its own unlock mark beside the catalogue's progress, so both are moved to the
  // same level.
  store().UpdateLastUnlocked(10201);
  game().LoadLevel(Level(10120));
  EXPECT_TRUE(game().IsNextLevelActive());
  game().NextLevelButtonPressed();  // the last of episode 1 leads to the first of episode 2
  // The current level changes within the call, so no frames are run before this check.
  EXPECT_EQ(game().CurrentLevel(), Level(10201));
  game().PreviousLevelButtonPressed();
  EXPECT_EQ(game().CurrentLevel(), Level(10120));

  // On the last level of the catalogue, next does nothing.
  LevelItem* last = game().WorldsList().GetLastLevel();
  game().WorldsList().SetProgressFromStore(last->UniqueNum());
  store().UpdateLastUnlocked(last->UniqueNum());
  game().LoadLevel(last);
  Advance(1);
  EXPECT_FALSE(game().IsNextLevelActive());
  // Taken after the Advance, so that the load of the last level is already counted and cannot be
  // mistaken for one started by the button.
  int before = loads;
  game().NextLevelButtonPressed();
  Advance(1);
  EXPECT_EQ(game().CurrentLevel(), last);
  EXPECT_EQ(loads, before);
}

// A retry shows the loading panel but starts no scene load. Ready must not come within 0.35 s and
// must have come once by 0.45 s, so a change to the delay has to stay between the two.
TEST_F(LifecycleTest, RetryInTheActiveSceneLoadsNoScene) {
  Play(10101);
  int before_loads = loads, before_ready = ready;
  game().LoadLevel(Level(10101));
  EXPECT_TRUE(IsVisible("LoadingPanel"));
  Advance(0.35);
  EXPECT_EQ(ready, before_ready);
  Advance(0.1);
  EXPECT_EQ(ready, before_ready + 1);
  EXPECT_EQ(loads, before_loads);
  EXPECT_FALSE(engine.scenes().IsLoading());
}

TEST_F(LifecycleTest, AbandonFromTheMainSceneShowsTheMainMenuWithoutLoading) {
  game().AbandonLevel();
  Advance(0.5);
  // When searches the whole log, so the panel must not have shown during start-up either.
  EXPECT_EQ(When("+LoadingPanel"), -1);
  std::vector<std::string> visible = Visible();
  // Sorted because the order of the panels does not matter here.
  std::sort(visible.begin(), visible.end());
  EXPECT_EQ(visible, (std::vector<std::string>{"Background", "MainMenu"}));
}

TEST_F(LifecycleTest, AbandonFromALevelReturnsToTheMenus) {
  Play(10101);
  game().PauseGame();
  EXPECT_TRUE(IsVisible("GamePausedMenu"));
  int menus_before = 0;
  // Subscribed after the level is running and paused, so it counts only the menu event caused by
  // abandoning.
  Subscription main_menu(GameManager::OnMainMenuEvent, [&] { ++menus_before; });
  game().AbandonLevel();
  EXPECT_TRUE(IsVisible("LoadingPanel"));
  EXPECT_TRUE(TextOf("LoadingPanel/LoadingMsg").empty());
  Advance(1.5);
  EXPECT_EQ(engine.scenes().activeSceneName(), "MainScene");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "MainMenu"}));
  EXPECT_EQ(menus_before, 1);
  EXPECT_TRUE(MusicManager::Instance()->IsMainMenuMode());
  // One manager of each kind after the main scene came back.
  EXPECT_EQ(engine.FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<MenuManager>().size(), 1u);
}

TEST_F(LifecycleTest, AvailableLevelBeyondTheMarkIsUnlockedOnceAndLoadedOnce) {
  Level(10101)->SetScore(100, 1, 1, 1);
  Level(10102)->SetScore(100, 1, 1, 1);
  // Two results set by hand make 10103 available, but the store's mark stays at 10101. That gap is
  // the case under test: the level may be played, yet loading it first has to move the mark.
  game().WorldsList().ProcessProgress();
  ASSERT_EQ(Level(10103)->Status(), ItemStatus::Available);
  ASSERT_EQ(store().LastUnlockedLevel(), 10101);
  size_t unlock_sounds = Count(Sounds(), "Unlock");
  Play(10103);
  EXPECT_EQ(store().LastUnlockedLevel(), 10103);
  // Compared with the earlier count, since the sound record covers the whole run. A single load
  // and a single ready event show that the unlock did not start the level twice.
  EXPECT_EQ(Count(Sounds(), "Unlock"), unlock_sounds + 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(game().PendingLevelItem(), Level(10103));
}

TEST_F(LifecycleTest, RefusedLevelsShowTheLockedMessage) {
  struct Case {
    const char* name;
    LevelItem* level;
  };
  // A catalogue with an oversized episode: its levels above 80 are refused at the check.
  const char* big = R"(<Worlds Count="1"><World1 Episodes="1"><Episode1 Levels="85"/></World1></Worlds>)";
  Case cases[] = {{"no level", nullptr}, {"locked", Level(10105)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game().LoadLevel(c.level);
    Frames(1);
    ASSERT_EQ(panels().LiveNotices().size(), 1u);
    EXPECT_EQ(panels().LiveNotices().front().message, "Locked");
    EXPECT_FALSE(IsVisible("LoadingPanel"));
    // The next row expects exactly one live notice, so this one must be gone first.
    panels().DismissNotice("QuickMessagePanel");
    Advance(0.5);
  }
  // Refills the game's own list, so levels are looked up anew from here on.
  ASSERT_TRUE(DataManager::Instance().LoadWorldsInfoFromText(game().WorldsList(), big, "big"));
  LevelItem* l81 = Level(10181);
  ASSERT_NE(l81, nullptr);
  // Levels before 10182 now have a result, so 10181 is not locked and its refusal can only come
  // from the check on its number, 81.
  game().WorldsList().SetProgressFromStore(10182);
  ASSERT_NE(l81->Status(), ItemStatus::Locked);
  EXPECT_FALSE(game().IsLevelValid(nullptr));
  game().LoadLevel(l81);
  Frames(1);
  EXPECT_FALSE(IsVisible("LoadingPanel"));
  EXPECT_EQ(game().CurrentLevel(), nullptr);
  Advance(1);
  // Read after a further second, so a load that started late would show up too.
  EXPECT_EQ(loads, 0);
}

TEST_F(LifecycleTest, PauseAndResume) {
  Play(10101);
  int p = paused, r = resumed;
  game().PauseGame();
  EXPECT_EQ(paused, p + 3);  // the pause itself, and the reports of Background and GamePausedMenu
  game().ResumeLevel();
  EXPECT_EQ(resumed, r + 1);
  // The panels need time to hide, whereas the resume event has already come within the call.
  Advance(0.5);
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_FALSE(IsVisible("Background"));
}

TEST_F(LifecycleTest, RestartClosesThePauseMenuAndAsksForARestart) {
  Play(10101);
  int restarts = 0;
  Subscription s(GameManager::OnGameLevelRestartedEvent, [&] { ++restarts; });
  game().PauseGame();
  game().RestartLevel();
  // The restart is reported within the call, before any frame runs; only the closing of the menu
  // takes time.
  EXPECT_EQ(restarts, 1);
  Advance(0.5);
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
}

}  // namespace
}  // namespace vx::test
