// The console's play commands in the running game: level, play, aim, and the play state of
// "state"; the win and lose shortcuts.
#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace vx::test {
namespace {

using nlohmann::json;

class PlayCommandsTest : public PlayFixture {
 protected:
  void SetUp() override { BootToMainMenu(); }
};

TEST_F(PlayCommandsTest, AnswersBeforeAndDuringALevel) {
  EXPECT_EQ(Run("play")["ok"], false);
  EXPECT_EQ(Run("aim 0 -9")["ok"], false);
  EXPECT_EQ(Run("state")["play_state"], nullptr);
  const json locked = Run("level 10105");
  const json refused[] = {Run("level"), Run("level ten"), Run("level 99999"), locked};
  for (const json& answer : refused) {
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_TRUE(answer["error"].is_string());
  }
  EXPECT_EQ(locked["error"], "level: 10105 may not be played (locked)");
  Advance(3);  // the "Locked" notice goes

  UnlockUpTo(10102);
  EXPECT_EQ(Run("level 10102"), json::parse(R"({"ok":true,"level":10102})"));
  Advance(2);
  EXPECT_EQ(Run("state")["play_state"], "Playing");
  json play = Run("play");
  EXPECT_EQ(play["state"], "Playing");
  EXPECT_EQ(play["finished"], false);
  EXPECT_EQ(play["tries"], 0);
  EXPECT_EQ(play["hits"], 0);
  EXPECT_EQ(play["time_left"], 0.0);
  EXPECT_EQ(play["stock"], json::parse(R"({"NoColor":[0,0],"Blue":[5,5],"Yellow":[5,5],"Green":[0,0],"Red":[0,0]})"));
  EXPECT_EQ(play["ball"], json::parse(R"({"color":"Blue","x":0.0,"y":2.25,"z":0.0})"));
  EXPECT_EQ(play["holes"], json::parse(R"([{"color":"Blue","x":-2.0,"z":-10.0,"open":true},
                                           {"color":"Yellow","x":2.0,"z":-7.0,"open":true}])"));

  // aim answers the ball's screen point and a release point higher up.
  json aim = Run("aim 2 -7");
  ASSERT_EQ(aim["ok"], true) << aim.dump();
  const Vec2 ball = BallScreen();
  EXPECT_NEAR(aim["from"][0].get<double>(), ball.x, 0.01);
  EXPECT_NEAR(aim["from"][1].get<double>(), ball.y, 0.01);
  EXPECT_GT(aim["to"][1].get<double>(), ball.y + Balls().MinDistance());
  EXPECT_EQ(Run("aim 0 1")["ok"], false) << "behind the ball: no upward swipe reaches it";
  EXPECT_EQ(Run("aim x 1")["ok"], false);

  // Played with the swipe command, the yellow ball drops into its hole.
  const json tap = Run("tap PlayingPanel/YellowButton");
  EXPECT_EQ(tap["ok"], true) << tap.dump();
  Frames(2);
  EXPECT_EQ(Run("play")["ball"]["color"], "Yellow");
  aim = Run("aim 2 -7");
  ASSERT_EQ(aim["ok"], true);
  const std::string swipe = "swipe " + aim["from"][0].dump() + " " + aim["from"][1].dump() + " " + aim["to"][0].dump() +
                            " " + aim["to"][1].dump() + " 0.2";
  EXPECT_EQ(Run(swipe)["ok"], true);
  EXPECT_EQ(Run("aim 2 -7")["error"], "aim: no ball is waiting");
  Advance(5);
  play = Run("play");
  EXPECT_EQ(play["tries"], 1);
  EXPECT_EQ(play["stock"]["Yellow"], json::parse("[4,5]"));
  EXPECT_EQ(play["holes"][1]["open"], false) << play.dump();
  EXPECT_EQ(play["holes"][0]["open"], true);
}

TEST_F(PlayCommandsTest, WinAndLoseShortcuts) {
  UnlockUpTo(10104);
  // Arcade: won at once, recorded once.
  PlayLevel(10102);
  Gc().winlevel();
  EXPECT_TRUE(Gc().IsLevelFinished());
  Gc().winlevel();
  Advance(0.5);
  EXPECT_EQ(Level(10102)->Score(), 2 * 1100 + 10 * 500);
  EXPECT_EQ(Level(10102)->Stars(), 3);
  EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
  // MaxHits without hits: counted as one hit, completed at the time-out.
  PlayLevel(10104);
  Advance(0.5);
  ASSERT_EQ(Gc().Hits(), 0);
  Gc().winlevel();
  EXPECT_EQ(Gc().Hits(), 1);
  Advance(0.5);
  EXPECT_EQ(Level(10104)->Hits(), 1);
  EXPECT_EQ(Level(10104)->Stars(), 1);
  // Lose: the time-out of an Arcade level.
  PlayLevel(10103);
  Advance(0.5);
  Gc().loseLevel();
  Advance(0.5);
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(TextOf("RetryTitleText"), "Out of time");
}

}  // namespace
}  // namespace vx::test
