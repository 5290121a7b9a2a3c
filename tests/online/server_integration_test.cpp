// The game against the real game server program over loopback, with a temporary SQLite file:
// start-up with the remote configuration, the coin ledger, a player's results and highest level,
// friends' podiums and highest levels over two pages, and the merge of progress at sign-in.
#include <gtest/gtest.h>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "online/development_server.h"
#include "online/online_game_fixture.h"
#include "online/online_test_support.h"
#include "online/upload_queue.h"
#include "platform/codec/base64.h"
#include "platform/core/file_system.h"
#include "platform/services/app_folders.h"
#include "play/replay/replay_file.h"
#include "platform/services/preferences.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

struct WithServerProcess {
  ServerProcess server_{DevelopmentServer()};
};

class ServerIntegrationTest : public WithServerProcess, public OnlineGameFixture {
 protected:
  static Settings WithServer(const ServerProcess& server) {
    Settings s = TestSettings();
    s.signing_key = "bM3YNPw5K0VPVSAWfDB";  // the key the server's development settings hold
    // A default elsewhere that never answers (a name that never resolves; an address on this
    // machine would count as local and skip the configuration): the game reaches the server only
    // through the remote configuration.
    s.game_server_url = "http://games.test.invalid/vdx/";
    s.config_host = server.Root();
    return s;
  }
  ServerIntegrationTest() : OnlineGameFixture(WithServer(server_)) {
    login_completed_ = Subscription(GameManager::OnLoginCompletedEvent, [this] { ++logins_completed; });
  }
  void SetUp() override { ASSERT_TRUE(server_.running()) << server_.Log(); }

  /// Uploads, as player `id`, a result for level `level` of world 1, episode 1.
  void UploadAs(const std::string& id, int level, int score, int stars) {
    users().SetSignedInUser(FBFriend(id, "P" + id), {});
    WorldItem world(1);
    EpisodeItem episode(1, &world);
    LevelItem item(level, &episode);
    item.SetScore(score, stars, 1, 0);
    users().SaveLevelScore(item);
    users().SaveHighestLevel(item, 0);
    Settle(0.05);
  }

  int logins_completed = 0;

 private:
  Subscription login_completed_;
};

TEST_F(ServerIntegrationTest, StartUpFindsTheServerThroughTheRemoteConfigurationAndKeepsCoinsThere) {
  Boot();
  EXPECT_EQ(users().BaseUrl(), server_.BaseUrl());
  EXPECT_LT(When("+MainMenu"), 2.3 + 0.25);  // the verdict, not the 5 s bypass
  EXPECT_TRUE(store().IsStoreAvailable());
  // Coins credited here are confirmed by the server, then come back from it.
  store().AddCoins(12);
  Settle();
  EXPECT_FALSE(engine.System<Services>().prefs().HasKey("PctPrg"));
  store().SetCoinsBalance(0);
  users().QueryBalance();
  Settle();
  EXPECT_EQ(store().GetCoinsBalance(), 12);
  EXPECT_TRUE(store().IsStoreAvailable());
}

TEST_F(ServerIntegrationTest, PlayersResultsHighestLevelsAndFriendsPodiumsOverTwoPages) {
  Boot();
  // 25 friends, each with a result on level 1-1-3 and a highest level there.
  std::vector<FBFriend> friends;
  for (int i = 0; i < 25; ++i) {
    std::string id = std::to_string(1000 + i);
    friends.emplace_back(id, "Friend " + id);
    UploadAs(id, 3, 100 + i, 1 + i % 3);
  }
  UploadAs("42", 3, 154, 3);
  users().SetSignedInUser(FBFriend("42", "Ann"), friends);
  users().saveUserInfoWWW();  // the server takes friends pages only for a player it knows
  users().saveFriendsInfoWWW(friends);
  Settle();
  // The player's own result comes back into the local score file.
  users().GetMyScore(1, 1, 3);
  Settle();
  std::string file = FileSystem::ReadText(DataManager::ScoreFilePath(1, 1)).value_or("");
  EXPECT_NE(file.find(R"(<Level3 Stars="3" Score="154" Tries="1" Hits="0")"), std::string::npos) << file;
  // A level podium: 20 friends on the first page, 5 on the second, and the player.
  RecordingPodiumView view;
  PodiumView::Set(&view);
  auto sent = [&](const char* endpoint) {
    auto it = users().SentRequests().find(endpoint);
    return it == users().SentRequests().end() ? 0 : it->second;
  };
  int pages_before = sent("queryfriendsscores");
  users().ShowPodium(1, 1, 3);
  Settle();
  PodiumView::Set(nullptr);
  EXPECT_TRUE(users().podiumManager().IsLoaded(1, 1, 3));
  EXPECT_EQ(sent("queryfriendsscores") - pages_before, 2);
  const auto& list = users().podiumManager().podium().FindAll(1, 1, 3);
  ASSERT_EQ(list.size(), 26u);
  EXPECT_EQ(list.front().ToString(), "LevelScore: 1-1-3-154-3-1-0-42");  // the best first
  EXPECT_EQ(list.back().ToString(), "LevelScore: 1-1-3-100-1-1-0-1000");
  ASSERT_FALSE(view.fills.empty());
  EXPECT_EQ(view.fills.back().size(), 26u);
  // The episode's totals (computed by the server) as an episode podium.
  pages_before = sent("queryfriendsscores");
  users().ShowPodium(1, 1, 0);
  Settle();
  EXPECT_EQ(sent("queryfriendsscores") - pages_before, 5);  // 25 friends, 5 a page for totals
  EXPECT_EQ(users().podiumManager().podium().FindAll(1, 1, 0).size(), 26u);
  // Highest levels: the player's and every friend's, over two pages.
  int hl_pages_before = sent("queryfriendshl");
  users().getHighestLevels();
  Settle(1.1);
  EXPECT_EQ(sent("queryfriendshl") - hl_pages_before, 2);
  EXPECT_EQ(users().podiumManager().HighestLevelList().size(), 26u);
  EXPECT_EQ(users().podiumManager().getFriendHighestLevel("1024").ToString(), "LevelScore: 1-1-3-0-0-0-0-1024");
  SimpleLevelItem mine = users().GetMyLatestLevel();
  EXPECT_EQ(mine.world * 10000 + mine.episode * 100 + mine.level, 10103);
  EXPECT_EQ(logins_completed, 1);  // the "querymyhl" answer completes a sign-in
}

TEST_F(ServerIntegrationTest, SignInMergesWithTheResultsStoredOnTheServer) {
  Boot();
  // Another device of player 42 got to level 1-1-5.
  const int scores[] = {0, 510, 520, 530, 540, 550};
  for (int level = 1; level <= 5; ++level) UploadAs("42", level, scores[level], 2);
  users().LogOut();
  // On this device: a first sign-in gives the levels up to 1-1-5 the token and raises the unlock
  // mark to the next level; the real results are asked for at the next sign-in, below the mark.
  users().LogInAs(FBFriend("42", "Ann"), {});
  Settle();
  EXPECT_EQ(logins_completed, 1);
  EXPECT_EQ(store().LastUnlockedLevel(), 10106);
  EXPECT_EQ(Level(10103)->Score(), 1);
  EXPECT_EQ(game().WorldsList().GetFirstAvailableLevel()->UniqueNum(), 10106);
  users().LogInAs(FBFriend("42", "Ann"), {});
  Settle();
  EXPECT_EQ(logins_completed, 2);
  std::string file = FileSystem::ReadText(DataManager::ScoreFilePath(1, 1)).value_or("");
  for (int level = 1; level <= 5; ++level)
    EXPECT_NE(file.find("<Level" + std::to_string(level) + " Stars=\"2\" Score=\"" + std::to_string(scores[level]) + "\""),
              std::string::npos)
        << file;
  // A level won here after that goes up and becomes the server's highest level at the next merge.
  Level(10106)->SetScore(660, 3, 1, 0);
  DataManager::Instance().SaveLevelScore(*Level(10106), true);
  game().WorldsList().ProcessProgress();
  Settle();
  users().LogInAs(FBFriend("42", "Ann"), {});
  Settle(2.2);  // the highest level goes up 2 s after the merge
  users().SetSignedInUser(FBFriend("42", "Ann"), {});
  users().getHighestLevels();
  Settle();
  SimpleLevelItem mine = users().GetMyLatestLevel();
  EXPECT_EQ(mine.world * 10000 + mine.episode * 100 + mine.level, 10106);
}

// A replay file of level 1-1-3 ending with `score` and `stars`, as the recorder writes one.
std::string ReplayOf(int score, int stars) {
  Replay r;
  r.level = 10103;
  r.table = 77;
  r.seed = 5;
  r.score = score;
  r.stars = stars;
  r.frames.assign(90, ReplayFrame{1.0 / 60.0, {}});
  r.frames[10].events.push_back({InputEvent::Kind::Touch, 0, 0, 100, 200});
  r.checkpoints.assign(3, 1);
  return ReplayFile::Encode(r);
}

TEST_F(ServerIntegrationTest, ABestPlayWaitsInTheQueueWhileTheServerIsAwayAndGoesUpAfterItsResult) {
  Boot();
  users().SetSignedInUser(FBFriend("ana", "Ana"), {});
  // The server is away: both uploads wait in the queue file.
  users().SetBaseUrl("http://127.0.0.1:1/vdx/");
  WorldItem world(1);
  EpisodeItem episode(1, &world);
  LevelItem item(3, &episode);
  item.SetScore(4200, 2, 2, 0);
  users().SaveLevelScore(item);
  users().SaveBestPlay(1, 1, 3, 4200, 2, ReplayFile::kVersion, ReplayOf(4200, 2));
  Settle(0.1);
  const std::string queued = FileSystem::ReadText(AppFolders::Data() / UploadQueue::kFileName).value_or("");
  EXPECT_NE(queued.find("\"bestplay\""), std::string::npos) << queued;
  // A worse play of the same level queued meanwhile changes nothing.
  users().SaveBestPlay(1, 1, 3, 3000, 2, ReplayFile::kVersion, ReplayOf(3000, 2));

  // Back: the result goes first, then its play, which the server takes only for the result it holds.
  users().SetBaseUrl(server_.BaseUrl());
  Settle(6);  // the queue's first wait after a failure is 5 s
  httplib::Client http("127.0.0.1", server_.port());
  auto got = http.Post("/vdx/querybestplay", R"({"id":"ana","friendId":"ana","world":1,"episode":1,"level":3})",
                       "application/json");
  ASSERT_TRUE(got);
  ASSERT_EQ(got->status, 200) << got->body;
  nlohmann::json play = nlohmann::json::parse(got->body);
  EXPECT_EQ(play["score"], 4200);
  EXPECT_EQ(Base64::Decode(play["replay"].get<std::string>()).value_or(""), ReplayOf(4200, 2));
  EXPECT_EQ(FileSystem::ReadText(AppFolders::Data() / UploadQueue::kFileName).value_or("").find("bestplay"),
            std::string::npos)
      << "confirmed, the play leaves the queue";
}

}  // namespace
}  // namespace vx::test
