// Racing a best play: the recorded play is traced once, undrawn, then the level loads for the
// player with the ghost balls following the traced frames by the level's clock, whatever the
// frame rate; they are drawn only, so the player's table and result are the player's own.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "flow/store_manager.h"
#include "play/replay/best_plays.h"
#include "play/replay/first_level_win.h"
#include "play/replay/ghost_race.h"
#include "play/replay/replay.h"
#include "play/replay/replay_file.h"
#include "play/replay/replay_recorder.h"

namespace vx::test {
namespace {

class GhostRaceTest : public FirstLevelFixture {
 protected:
  GhostRace& Race() { return engine.System<GhostRace>(); }
  // Starts a race against `play` and runs until the player's table is there.
  void StartRacing(const Replay& play) {
    ASSERT_TRUE(Race().Start(play, "Ana"));
    for (int i = 0; i < 60 * 120 && Race().phase() == GhostRace::Phase::Tracing; ++i) Frames(1);
    ASSERT_EQ(Race().phase(), GhostRace::Phase::Racing);
    for (int i = 0; i < 600 && !Race().onTable(); ++i) Frames(1);
    ASSERT_TRUE(Race().onTable());
  }
};

TEST_F(GhostRaceTest, TheGhostKeepsStepWithItsReplayAtThirtySixtyAndHundredFortyFourFramesASecond) {
  WinTheFirstLevel();
  const Replay play = *engine.System<ReplayRecorder>().lastPlay();
  const int score = Level(10101)->Score();
  std::vector<double> finished_at;
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    StartRacing(play);
    const std::vector<GhostRace::TraceFrame>& trace = Race().trace();
    // One traced frame for each recorded one (and the one the table was made in), ending with
    // every hole done, as the recording did.
    EXPECT_NEAR(static_cast<double>(trace.size()), static_cast<double>(play.frames.size()), 1.0);
    const int holes = trace.back().holesDone;
    EXPECT_GT(holes, 0);
    // The player closes the help (which holds the level's clock, the ghost's too), as in the
    // recording, and does not shoot: the ghost plays on.
    double done_at = -1, last_time = Race().raceTime();
    bool seen_ghosts = false;
    for (int i = 0; i < static_cast<int>(fps * 40) && Race().phase() == GhostRace::Phase::Racing; ++i) {
      if (IsVisible("Help1")) Run("tap Help1/CloseButton");
      engine.RunFrame(1.0 / fps);
      const double t = Race().raceTime();
      ASSERT_GE(t, last_time);
      last_time = t;
      // The frame shown is the one traced for this moment of the level, and the ghosts stand
      // where the traced balls stood.
      const size_t shown = Race().shownFrame();
      ASSERT_LE(trace[shown].time, t + 1e-9);
      if (shown + 1 < trace.size()) {
        ASSERT_GT(trace[shown + 1].time, t + 1e-9);
      }
      const std::vector<GameObject*> ghosts = Race().Ghosts();
      size_t active = 0;
      for (GameObject* g : ghosts) {
        if (!g->activeSelf()) continue;
        ASSERT_LT(active, trace[shown].balls.size());
        const Vec3 want = trace[shown].balls[active].position, got = g->transform().position();
        ASSERT_EQ(got.x, want.x);
        ASSERT_EQ(got.z, want.z);
        EXPECT_EQ(g->GetComponent<Collider>(), nullptr) << "a ghost never touches the table";
        EXPECT_EQ(g->GetComponent<Rigidbody>(), nullptr);
        ++active;
      }
      ASSERT_EQ(active, trace[shown].balls.size());
      if (done_at < 0 && Race().ghostHoles() == holes) done_at = t;
      seen_ghosts = seen_ghosts || active > 0;
      if (shown + 1 == trace.size()) break;
    }
    ASSERT_GE(done_at, 0) << "the ghost did every hole; at " << Race().raceTime() << " s, frame " << Race().shownFrame() << " of " << trace.size() << " ending at " << trace.back().time << ", phase " << static_cast<int>(Race().phase()) << ", ghost holes " << Race().ghostHoles() << " of " << holes << ", panels " << Run("panels").dump();
    EXPECT_TRUE(seen_ghosts);
    finished_at.push_back(done_at);
    Race().Stop();
    EXPECT_TRUE(Race().Ghosts().empty());
    Run("level 10101");  // back to a fresh table for the next rate
    Advance(1);
  }
  // The ghost is done at the same moment of the level at every rate, within one frame of 30.
  EXPECT_NEAR(finished_at[1], finished_at[0], 1.0 / 30 + 1e-6);
  EXPECT_NEAR(finished_at[2], finished_at[0], 1.0 / 30 + 1e-6);
  EXPECT_NEAR(finished_at[2], finished_at[1], 1.0 / 60 + 1e-6);
  EXPECT_EQ(Level(10101)->Score(), score) << "racing changes nothing of the player's result";
}

TEST_F(GhostRaceTest, TheCompletedDialogRacesThePlayersBestPlayWithBothPlayersHolesOnTheHud) {
  WinTheFirstLevel();
  ASSERT_TRUE(ui().IsShown(*ui().FindElement("LevelCompletedRaceButton")));
  ASSERT_EQ(Run("tap LevelCompletedRaceButton")["ok"], true);
  ASSERT_EQ(Race().phase(), GhostRace::Phase::Tracing);
  for (int i = 0; i < 60 * 120 && !Race().onTable(); ++i) Frames(1);
  ASSERT_TRUE(Race().onTable());
  Frames(1);
  EXPECT_EQ(Run("get GhostRaceLabel")["text"], "You 0/1   Your best 0/1");
  // The player wins the level again; the ghost's holes and the player's are counted apart.
  for (int i = 0; i < 60 * 10 && !IsVisible("Help1"); ++i) Frames(1);
  ASSERT_EQ(Run("tap Help1/CloseButton")["ok"], true);
  for (int i = 0; i < 60 * 20 && Race().ghostHoles() == 0; ++i) Frames(1);
  EXPECT_EQ(Run("get GhostRaceLabel")["text"], "You 0/1   Your best 1/1") << "the ghost's hole is not the player's";
  // Leaving the level ends the race.
  const nlohmann::json again = Run("level 10101");
  ASSERT_EQ(again["ok"], true) << again.dump();
  Advance(1);
  EXPECT_EQ(Race().phase(), GhostRace::Phase::Off);
}

TEST_F(GhostRaceTest, AFriendsPlayOfALevelNotOpenedYetNeitherOpensNorChargesIt) {
  LevelItem* level = Level(10205);
  ASSERT_NE(level, nullptr);
  Replay r;
  r.level = 10205;
  r.table = Replay::TableDigest(level->World(), level->Episode(), level->SeqNumber());
  r.seed = 1;
  r.frames.assign(60, ReplayFrame{1.0 / 60.0, {}});
  r.checkpoints.assign(2, 0);
  const std::string bytes = ReplayFile::Encode(r);
  const int unlocked = StoreManager::Instance()->LastUnlockedLevel();
  const int coins = StoreManager::Instance()->GetCoinsBalance();
  for (BestPlayViewer::Mode mode : {BestPlayViewer::Mode::Watch, BestPlayViewer::Mode::Race}) {
    std::string error;
    EXPECT_FALSE(engine.System<BestPlays>().PlayBestPlay(bytes, "Ana", mode, error));
    EXPECT_EQ(error, "Open this level first to watch or race this play.");
  }
  Advance(1);
  EXPECT_EQ(StoreManager::Instance()->LastUnlockedLevel(), unlocked);
  EXPECT_EQ(StoreManager::Instance()->GetCoinsBalance(), coins);
  EXPECT_EQ(Race().phase(), GhostRace::Phase::Off);
}

}  // namespace
}  // namespace vx::test
