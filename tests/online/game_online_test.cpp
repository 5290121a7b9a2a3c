// The whole game on the headless device talking to a recording server: the start-up's server
// verdict, the end of a sign-in with the merge of progress, and a level result's upload.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/online_game_fixture.h"
#include "online/online_test_support.h"
#include "platform/codec/hmac_sha256.h"
#include "platform/services/preferences.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// The server is a base of its own, made before the game and gone after it.
struct WithRecordingServer {
  RecordingServer server_;
};

class GameOnlineTest : public WithRecordingServer, public OnlineGameFixture {
 protected:
  static Settings WithServer(const RecordingServer& server) {
    Settings s = TestSettings();
    s.game_server_url = server.BaseUrl();
    return s;
  }
  GameOnlineTest() : OnlineGameFixture(WithServer(server_)) {
    login_completed_ = Subscription(GameManager::OnLoginCompletedEvent, [this] { ++logins_completed; });
    login_failed_ = Subscription(GameManager::OnLoginCanceledOrErrorEvent, [this] { ++logins_failed; });
  }
  std::vector<std::string> Bodies(const std::string& endpoint) {
    std::vector<std::string> out;
    for (const Recorded& r : server_.Received(endpoint)) out.push_back(r.body);
    return out;
  }

  int logins_completed = 0;
  int logins_failed = 0;

 private:
  Subscription login_completed_, login_failed_;
};

TEST_F(GameOnlineTest, StartUpShowsTheMainMenuAsSoonAsTheServerAnswers) {
  server_.Respond("querybalance", 200, R"({"balance":7,"unlocked":10101})");
  Boot();
  // A server on this machine needs no remote configuration: the first ping goes out at 0.3 s;
  // its answer and the balance query's take a few frames.
  EXPECT_GE(When("+MainMenu"), 0.3 - 1e-6);
  EXPECT_LT(When("+MainMenu"), 0.3 + 0.25);
  EXPECT_TRUE(store().IsStoreAvailable());
  EXPECT_EQ(store().GetCoinsBalance(), 7);
  EXPECT_EQ(server_.Received("ping").size(), 1u);
  EXPECT_EQ(users().BaseUrl(), server_.BaseUrl());
  EXPECT_EQ(users().computeHash("x"), HmacSha256::Hex(TestSettings().signing_key, "x"));  // the key from the settings
}

TEST_F(GameOnlineTest, SignInEndsOnMyHighestLevelAndMergesLocalResults) {
  Boot();
  // Three levels won on this device before signing in.
  for (int unique : {10101, 10102, 10103}) {
    Level(unique)->SetScore(100 + unique % 100, 2, 1, 0);
    DataManager::Instance().SaveLevelScore(*Level(unique), false);
  }
  game().WorldsList().ProcessProgress();
  server_.Respond("querymyhl", 200, "{}");  // the server knows nothing of this player yet
  // Friends go up as listed, each once, the player not among them.
  users().LogInAs(FBFriend("42", "Ann"), {FBFriend("7", "Bo \"B\""), FBFriend("42", "Ann"), FBFriend("5", "Cy"), FBFriend("7", "Bo")});
  Settle();
  EXPECT_EQ(logins_completed, 1);
  EXPECT_EQ(engine.System<Services>().prefs().GetInt("UserLoggedIn", -1), 1);
  EXPECT_EQ(Bodies("querymyhl"), std::vector<std::string>{R"({"id":"42"})"});
  ASSERT_EQ(Bodies("savefriendsinfo").size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(Bodies("savefriendsinfo")[0])["friends"].get<std::string>(),
            R"([{"id":"7","name":"Bo \"B\""},{"id":"5","name":"Cy"}])");
  // The merge uploads the three results; the last becomes the highest level after 2 s.
  std::vector<std::string> uploads = Bodies("savelevelscoreinfo");
  std::sort(uploads.begin(), uploads.end());
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[0].substr(0, uploads[0].find(",\"hash\"")),
            R"({"id":"42","world":1,"episode":1,"level":1,"score":101,"stars":2,"tries":1,"hits":0)");
  EXPECT_TRUE(server_.Received("savehighestlevel").empty());
  Settle(2.1);
  ASSERT_EQ(Bodies("savehighestlevel").size(), 1u);
  EXPECT_EQ(Bodies("savehighestlevel")[0].substr(0, 43), R"({"id":"42","world":1,"episode":1,"level":3,)");
  // The unlock mark rose to the new frontier and went up with the balance.
  EXPECT_EQ(store().LastUnlockedLevel(), 10104);
  ASSERT_FALSE(server_.Received("savebalance").empty());
  EXPECT_NE(server_.Received("savebalance").back().body.find(R"("userId":"42","balance":0,"unlocked":10104)"), std::string::npos);
}

TEST_F(GameOnlineTest, MyHighestLevelAnswersDecideTheSignIn) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool completes;
  };
  const Case cases[] = {
      {"not an object: highest level 0, 0, 0", 200, "[3]", true},
      {"a server error is a login error", 500, "broken", false},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    int completed = logins_completed, failed = logins_failed;
    server_.Respond("querymyhl", c.status, c.body);
    users().LogInAs(FBFriend("42", "Ann"), {});
    Settle();
    EXPECT_EQ(logins_completed - completed, c.completes ? 1 : 0);
    EXPECT_EQ(logins_failed - failed, c.completes ? 0 : 1);
    EXPECT_EQ(log.Contains("Error getting my hl: HTTP 500"), !c.completes);
    SimpleLevelItem h = users().GetMyLatestLevel();
    EXPECT_EQ(h.world + h.episode + h.level, 0);
  }
}

TEST_F(GameOnlineTest, AWonLevelIsUploadedWhileSignedIn) {
  Boot();
  users().SetSignedInUser(FBFriend("42", "Ann"), {});
  game().LoadLevel(Level(10101));
  for (int i = 0; i < 600 && !IsVisible("LoadingPanel") ; ++i) Frames(1);
  for (int i = 0; i < 600 && IsVisible("LoadingPanel"); ++i) Frames(1);
  ASSERT_EQ(game().CurrentLevel(), Level(10101));
  game().LevelCompleted(480, 3, 2, 1);
  Settle();
  EXPECT_EQ(Bodies("savelevelscoreinfo"),
            std::vector<std::string>{R"({"id":"42","world":1,"episode":1,"level":1,"score":480,"stars":3,"tries":2,"hits":1,"hash":")" +
                                     HmacSha256::Hex(TestSettings().signing_key, "42111480321") + "\"}"});
  // Back to the main scene: its new copy of the manager leaves at once, the first one stays
  // registered everywhere with its player.
  UserManager* first = &users();
  game().AbandonLevel();
  for (int i = 0; i < 600 && engine.scenes().activeSceneName() != "MainScene"; ++i) Frames(1);
  Advance(0.5);
  ASSERT_EQ(engine.scenes().activeSceneName(), "MainScene");
  EXPECT_EQ(UserManager::Instance(), first);
  EXPECT_EQ(UserSession::Get(), static_cast<UserSession*>(first));
  EXPECT_EQ(StoreManager::Server(), static_cast<StoreServer*>(first));
  EXPECT_EQ(DataManager::Instance().progressServer(), static_cast<ProgressServer*>(first));
  EXPECT_TRUE(first->IsLoggedIn());
}

}  // namespace
}  // namespace vx::test
