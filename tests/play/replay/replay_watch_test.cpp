// Watching the last play from the completed dialog, in the running game, with the controls a
// player has: the help pages and the wait before the first shot go by undrawn, a "Replay" label
// shows, 2× and 4× draw one frame in two or four of the same frames, and Stop (or Escape) ends the
// watch at once, back at the dialog with the player's result and the replay file untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/services/app_folders.h"
#include "play/replay/first_level_win.h"
#include "play/replay/replay_recorder.h"
#include "play/replay/replay_watch.h"

namespace vx::test {
namespace {

class ReplayWatchTest : public FirstLevelFixture {
 protected:
  ReplayWatch& Watch() { return engine.System<ReplayWatch>(); }
  std::string LastFile() {
    return FileSystem::ReadText(AppFolders::Data() / "Replays" / "Last.vxreplay").value_or("<none>");
  }
  GameObject* Element(std::string_view path) {
    GameObject* o = ui().FindElement(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  std::string Text(std::string_view path) {
    GameObject* o = ui().FindElement(path);
    vx::Text* t = o ? o->GetComponent<vx::Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }

  struct Watched {
    int before_shot = 0, drawn_before_shot = 0;  // frames of the watch until the first shot
    int after_shot = 0, drawn_after_shot = 0;
  };
  // Runs the watch to its end, frame by frame, counting the frames drawn.
  Watched WatchToTheEnd() {
    Watched w;
    for (int i = 0; i < 60 * 60 && Watch().IsWatching(); ++i) {
      const bool skipping = Watch().skipping();
      Frames(1);
      if (!Watch().IsWatching()) break;
      (skipping ? w.before_shot : w.after_shot) += 1;
      (skipping ? w.drawn_before_shot : w.drawn_after_shot) += engine.lastFrameDrawn() ? 1 : 0;
    }
    return w;
  }
};

TEST_F(ReplayWatchTest, TheWatchSkipsTheWaitPlaysFasterOnAskAndGivesTheSameWin) {
  WinTheFirstLevel();
  const std::string file = LastFile();
  const ::vx::Replay last = *engine.System<ReplayRecorder>().lastPlay();
  const int score = Level(10101)->Score();
  std::vector<int> frames;
  for (int speed : {1, 2, 4}) {
    SCOPED_TRACE(speed);
    ASSERT_EQ(Run("tap LevelCompletedWatchButton")["ok"], true);
    ASSERT_TRUE(Watch().IsWatching());
    EXPECT_TRUE(ui().IsShown(*Element("ReplayLabel")));
    EXPECT_EQ(Text("ReplayLabel"), "Replay");
    // The player's speed button, through the device's touches (the recorded ones pass it by).
    if (speed > 1) {
      ASSERT_EQ(Run("tap ReplaySpeed" + std::to_string(speed) + "Button")["ok"], true);
    }
    EXPECT_EQ(Watch().speed(), speed);
    const Watched w = WatchToTheEnd();
    EXPECT_EQ(Watch().outcome(), ReplayPlayer::Outcome::Reproduced) << Watch().message();
    ASSERT_GT(w.before_shot, 120) << "the help and the wait were recorded";
    EXPECT_NEAR(w.drawn_before_shot * ReplayWatch::kSkipDrawEvery, w.before_shot, ReplayWatch::kSkipDrawEvery)
        << "the wait before the first shot is skipped: one frame in " << ReplayWatch::kSkipDrawEvery << " drawn";
    EXPECT_NEAR(w.drawn_after_shot * speed, w.after_shot, speed + 1) << "one frame drawn in " << speed;
    frames.push_back(w.before_shot + w.after_shot + (speed > 1 ? 1 : 0));
    for (int i = 0; i < 60 * 3 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
    EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
    EXPECT_FALSE(ui().IsShown(*Element("ReplayLabel"))) << "the controls go with the watch";
    Advance(0.5);
  }
  EXPECT_NEAR(frames[1], frames[0], 2) << "the same frames at every speed";
  EXPECT_NEAR(frames[2], frames[0], 2);
  EXPECT_EQ(LastFile(), file) << "the replay file is untouched";
  EXPECT_TRUE(*engine.System<ReplayRecorder>().lastPlay() == last);
  EXPECT_EQ(Level(10101)->Score(), score);
}

TEST_F(ReplayWatchTest, StopOrEscapeEndsTheWatchAtOnceBackAtTheDialogWithThePlayersResult) {
  WinTheFirstLevel();
  const std::string file = LastFile();
  const int score = Level(10101)->Score(), stars = Level(10101)->Stars();
  menus().SetLanguage(InterfaceLanguage::French);
  struct Case {
    const char* how;
    double after;  // seconds into the watch
  } cases[] = {{"stop", 3.9}, {"escape", 1.0}, {"stop", 4.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " after " + std::to_string(c.after) + " s");
    ASSERT_EQ(Run("tap LevelCompletedWatchButton")["ok"], true);
    EXPECT_EQ(Text("ReplayLabel"), "Rediffusion");
    EXPECT_EQ(Text("ReplayStopText"), "Arrêter");
    Advance(c.after);
    ASSERT_TRUE(Watch().IsWatching());
    if (std::string(c.how) == "stop") {
      ASSERT_EQ(Run("tap ReplayStopButton")["ok"], true);
      Frames(1);  // it stops before the next frame
    } else {
      engine.System<Input>().FeedEscapeKey();  // the desktop's Escape, from the device
      Frames(2);
    }
    EXPECT_FALSE(Watch().IsWatching());
    EXPECT_TRUE(Watch().stopped());
    Advance(0.5);
    EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
    for (const char* panel : {"Help1", "GamePausedMenu", "RetryMsg"}) EXPECT_FALSE(IsVisible(panel)) << panel;
    EXPECT_FALSE(engine.System<Input>().muted());
    Advance(2);  // a win the recording had scored completes meanwhile: it keeps the player's result
    EXPECT_EQ(Level(10101)->Score(), score);
    EXPECT_EQ(Level(10101)->Stars(), stars);
    EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
  }
  EXPECT_EQ(LastFile(), file);
  // Going on from the dialog plays for real again.
  ASSERT_EQ(Run("tap LevelCompletedPlayAgainButton")["ok"], true);
  for (int i = 0; i < 60 * 5 && !(GameController::Instance() && Gc().CurState() == States::Playing); ++i) Frames(1);
  EXPECT_FALSE(game().IsWatchingReplay());
}

}  // namespace
}  // namespace vx::test
