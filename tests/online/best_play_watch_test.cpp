// A friend's best play watched from the podium, each player in a game program of their own against
// the real game server: the friend's win goes up with its result, comes down in the other player's
// game and ends there with the same result, bit for bit; a play of another build is refused with
// a message.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

#include "online/development_server.h"
#include "platform/codec/base64.h"
#include "platform/codec/hmac_sha256.h"
#include "play/replay/replay_file.h"
#include "support/game_program.h"
#include "support/shoot_toward.h"
#include "support/temp_dir.h"

#ifdef VENDRIX_GAME_PROGRAM

namespace vx::test {
namespace {

constexpr const char* kKey = "bM3YNPw5K0VPVSAWfDB";  // the development settings' key

class BestPlayWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()) << server_.Log(); }
  GameProgram::Options Player(const std::string& name) {
    return {.program = VENDRIX_GAME_PROGRAM, .data_dir = dir_.path() / name, .server = server_.Root()};
  }
  // Short steps of the game until `done` holds: answers of the server come in real time (at most
  // about 20 s).
  static bool AwaitInGame(GameProgram& game, const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      game.Ask("advance 0.05");
    }
    return done();
  }
  // Signed in with one friend, the main menu reached, the friends page taken by the server (the
  // friends' highest levels are asked only after it was answered).
  static void SignIn(GameProgram& game, const std::string& line) {
    ASSERT_EQ(game.Ask("advance 8")["ok"], true);
    ASSERT_EQ(game.Ask("signin " + line)["ok"], true);
    ASSERT_TRUE(AwaitInGame(game, [&] { return game.Ask("server")["sent"].value("queryfriendshl", 0) > 0; }));
  }
  // Opens the level's podium and taps the first line's Watch.
  static void WatchFirstLine(GameProgram& game, int level) {
    ASSERT_EQ(game.Ask("social podium 1 1 " + std::to_string(level))["ok"], true);
    ASSERT_TRUE(AwaitInGame(game, [&] { return game.Ask("get PodiumLine1/PodiumWatchButton")["visible"] == true; }))
        << "no Watch on the friend's line";
    EXPECT_EQ(game.Ask("get PodiumLine1/PodiumWatchButton")["text"], "Watch");
    nlohmann::json tap = game.Ask("tap PodiumLine1/PodiumWatchButton");
    ASSERT_EQ(tap["ok"], true) << tap.dump();
  }
  ServerProcess server_{DevelopmentServer()};
  TempDir dir_;
};

TEST_F(BestPlayWatchTest, AFriendsWinWatchedInAnotherPlayersGameEndsWithTheSameResultBitForBit) {
  nlohmann::json won;
  {
    GameProgram ana(Player("ana"));
    SignIn(ana, "ana Ana bo Bo");
    ASSERT_EQ(ana.Ask("level 10101")["ok"], true);
    ana.Ask("advance 3");
    ASSERT_EQ(ana.Ask("tap Help1/CloseButton")["ok"], true);
    ana.Ask("advance 1");
    ShootToward(ana, 0, -9);
    ana.Ask("advance 7");
    won = ana.Ask("play");
    ASSERT_EQ(won["finished"], true) << won.dump();
    // The result, then its play, go up.
    ASSERT_TRUE(AwaitInGame(ana, [&] { return ana.Ask("server")["queued"].empty(); })) << ana.Ask("server").dump();
  }
  // Bo plays on a taller phone than Ana's screen: her touches play on her screen's size.
  GameProgram bo(Player("bo"));
  ASSERT_EQ(bo.Ask("screen 720 1280")["ok"], true);
  SignIn(bo, "bo Bo ana Ana");
  WatchFirstLine(bo, 1);
  AwaitInGame(bo, [&] { return bo.Ask("watch")["watching"] == true; });
  nlohmann::json watch = bo.Ask("watch");
  ASSERT_EQ(watch["watching"], true) << watch.dump() << "\n" << bo.Log();
  EXPECT_EQ(watch["who"], "Ana");
  EXPECT_EQ(bo.Ask("get ReplayLabel")["text"], "Ana · replay");
  for (int i = 0; i < 60 && bo.Ask("watch")["watching"] == true; ++i) bo.Ask("advance 1");
  watch = bo.Ask("watch");
  EXPECT_EQ(watch["outcome"], "reproduced") << watch.dump();
  EXPECT_NE(watch["message"].get<std::string>().find("bit for bit"), std::string::npos) << watch.dump();
  // Watched, not won: the other player's own result of the level is untouched.
  nlohmann::json mine = bo.Ask("play");
  EXPECT_EQ(mine["level"], 10101);
  EXPECT_EQ(mine["score"], 0) << mine.dump();

  // The same play raced from the podium: the level is Bo's, with Ana's ghost and both counts.
  bo.Ask("advance 2");
  ASSERT_EQ(bo.Ask("social podium 1 1 1")["ok"], true);
  ASSERT_TRUE(AwaitInGame(bo, [&] { return bo.Ask("get PodiumLine1/PodiumRaceButton")["visible"] == true; }));
  ASSERT_EQ(bo.Ask("tap PodiumLine1/PodiumRaceButton")["ok"], true);
  ASSERT_TRUE(AwaitInGame(bo, [&] { return bo.Ask("get GhostRaceLabel")["ok"] == true; })) << bo.Log();
  bo.Ask("advance 0.2");
  EXPECT_EQ(bo.Ask("get GhostRaceLabel")["text"], "You 0/1   Ana 0/1");
  EXPECT_EQ(bo.Ask("play")["score"], 0);
}

TEST_F(BestPlayWatchTest, AFriendsPlayOfAnotherBuildIsRefusedWithAMessage) {
  // Ana's result of level 1-1-2 and a play of it recorded on a table this build does not have.
  Replay r;
  r.level = 10102;
  r.table = 0x0badf00dull;
  r.seed = 1;
  r.score = 3000;
  r.stars = 2;
  r.frames.assign(60, ReplayFrame{1.0 / 60.0, {}});
  r.checkpoints.assign(2, 0);
  const std::string replay = Base64::Encode(ReplayFile::Encode(r));
  httplib::Client http("127.0.0.1", server_.port());
  const std::string score_text = "ana112300021" "0";
  nlohmann::json score = {{"id", "ana"}, {"world", 1}, {"episode", 1}, {"level", 2}, {"score", 3000}, {"stars", 2},
                          {"tries", 1}, {"hits", 0}, {"hash", HmacSha256::Hex(kKey, score_text)}};
  ASSERT_EQ(http.Post("/vdx/savelevelscoreinfo", score.dump(), "application/json")->status, 200);
  nlohmann::json play = {{"id", "ana"}, {"world", 1}, {"episode", 1}, {"level", 2}, {"score", 3000}, {"stars", 2},
                         {"format", 2}, {"replay", replay},
                         {"hash", HmacSha256::Hex(kKey, "ana112300022" + replay)}};
  auto up = http.Post("/vdx/savebestplay", play.dump(), "application/json");
  ASSERT_EQ(up->status, 200) << up->body;

  GameProgram bo(Player("bo"));
  SignIn(bo, "bo Bo ana Ana");
  WatchFirstLine(bo, 2);
  AwaitInGame(bo, [&] { return bo.Ask("panels").dump().find("MsgBoxPanel") != std::string::npos; });
  EXPECT_EQ(bo.Ask("watch")["watching"], false);
  nlohmann::json panels = bo.Ask("panels");
  EXPECT_NE(panels.dump().find("MsgBoxPanel"), std::string::npos) << panels.dump();
  EXPECT_NE(bo.Log().find("recorded on a table this build does not have"), std::string::npos) << bo.Log();
}

}  // namespace
}  // namespace vx::test

#endif  // VENDRIX_GAME_PROGRAM
