#include "online/user_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "online/online_test_support.h"
#include "platform/codec/hmac_sha256.h"
#include "platform/core/file_system.h"
#include "platform/core/scheduler.h"
#include "platform/services/preferences.h"
#include "support/closed_port.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

using UserManagerTest = OnlineFixture;

// A detached level 3 of world 1, episode 1 with a result.
struct DetachedLevel {
  // Each item is given the address of the one above it, so the three must stay declared in this
  // order: members are constructed top to bottom.
  WorldItem world{1};
  EpisodeItem episode{1, &world};
  LevelItem level{3, &episode};
  DetachedLevel(int score, int stars, int tries, int hits) { level.SetScore(score, stars, tries, hits); }
};

TEST_F(UserManagerTest, LevelScoreUploadSignsTheEightValuesRunTogether) {
  SignIn();
  DetachedLevel d(154, 3, 2, 0);
  users().SaveLevelScore(d.level);
  Settle();
  auto sent = server.Received("savelevelscoreinfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].content_type, "application/json");
  // The signed text is id, world, episode, level, score, stars, tries and hits with no separators:
  // 42, 1, 1, 3, 154, 3, 2, 0 gives 42113154320. The order has to match the fields of the body.
  EXPECT_EQ(sent[0].body, R"({"id":"42","world":1,"episode":1,"level":3,"score":154,"stars":3,"tries":2,"hits":0,"hash":")" +
                              HmacSha256::Hex(Key(), "42113154320") + "\"}");
  // SHA-256 yields 32 bytes, hence 64 hex digits.
  EXPECT_EQ(users().computeHash("42113154320").size(), 64u);
  // The answer puts the player's new result into that podium.
  LevelScore* mine = users().podiumManager().podium().FindScore("42", 1, 1, 3);
  // Stops the test here on null, since the next line dereferences the pointer.
  ASSERT_NE(mine, nullptr);
  // The text lists world, episode, level, score, stars, tries, hits and last the player's id.
  EXPECT_EQ(mine->ToString(), "LevelScore: 1-1-3-154-3-2-0-42");
}

TEST_F(UserManagerTest, FriendsTextIsEscapedOnceInsideAndOnceMoreInTheBody) {
  SignIn();
  users().saveFriendsInfoWWW({FBFriend("7", "Bo \"B\" Ray")});
  Settle();  // one after the other: requests in flight together arrive in any order
  // An empty list is still sent, as "[]", rather than skipped.
  users().saveFriendsInfoWWW({});
  Settle();
  auto sent = server.Received("savefriendsinfo");
  ASSERT_EQ(sent.size(), 2u);
  std::string friends_text = R"([{"id":"7","name":"Bo \"B\" Ray"}])";
  // The friends list travels as a JSON string inside JSON, so a quote in the name, already \" in
  // the list, becomes \\\" in the body. The hash covers the inner text alone, without the id that
  // the score upload puts in front.
  EXPECT_EQ(sent[0].body, R"({"id":"42","friends":"[{\"id\":\"7\",\"name\":\"Bo \\\"B\\\" Ray\"}]","hash":")" +
                              HmacSha256::Hex(Key(), friends_text) + "\"}");
  // What the server reads out of the body is the signed text.
  EXPECT_EQ(nlohmann::json::parse(sent[0].body)["friends"].get<std::string>(), friends_text);
  EXPECT_EQ(sent[1].body, R"({"id":"42","friends":"[]","hash":")" + HmacSha256::Hex(Key(), "[]") + "\"}");
}

TEST_F(UserManagerTest, NonAsciiNamesAreEscapedInTheBodyAndSignedAsUtf8) {
  FBFriend me("42", "Zo\xc3\xab \xe6\x9d\x8e");
  me.SetEmail("zo@example.org");
  // Set directly instead of through SignIn(), because the test needs its own name and e-mail for
  // the player.
  users().SetSignedInUser(me, {FBFriend("7", "\xf0\x9f\x98\x80")});
  users().saveUserInfoWWW();
  users().saveFriendsInfoWWW({users().Friends().at("7")});
  Settle();
  auto info = server.Received("saveuserinfo");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].body, R"({"id":"42","name":"Zo\u00eb \u674e","email":"zo@example.org","hash":")" +
                              HmacSha256::Hex(Key(), "42Zo\xc3\xab \xe6\x9d\x8ezo@example.org") + "\"}");
  auto friends = server.Received("savefriendsinfo");
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(friends[0].body, R"({"id":"42","friends":"[{\"id\":\"7\",\"name\":\"\\ud83d\\ude00\"}]","hash":")" +
                                 HmacSha256::Hex(Key(), R"([{"id":"7","name":"\ud83d\ude00"}])") + "\"}");
}

TEST_F(UserManagerTest, PodiumQueriesAskFivePerPageForTotalsAndTwentyForALevel) {
  SignIn();
  // A level of 0 asks for a whole episode, and episode 0 as well for a whole world; these get a
  // limit of 5. The call with a real level gets 20.
  users().getFriendsScores(2, 3, 0);
  users().getFriendsScores(2, 0, 0);
  users().getFriendsScores(1, 1, 3);
  users().getHighestLevels();
  Settle();
  std::vector<std::string> bodies;
  for (const Recorded& r : server.Received("queryfriendsscores")) bodies.push_back(r.body);
  // Requests in flight together have no fixed arrival order, so the bodies are sorted, and the
  // expected list below is written in sorted order.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{
                        R"({"id":"42","world":1,"episode":1,"level":3,"limit":20,"offset":0})",
                        R"({"id":"42","world":2,"episode":0,"level":0,"limit":5,"offset":0})",
                        R"({"id":"42","world":2,"episode":3,"level":0,"limit":5,"offset":0})",
                    }));
  auto mine = server.Received("querymyscore");
  // Each of the three getFriendsScores() calls also asks for the player's own score.
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(server.Received("queryfriendshl").at(0).body, R"({"id":"42","limit":20,"offset":0})");
  EXPECT_EQ(server.Received("querymyhl").at(0).body, R"({"id":"42"})");
}

TEST_F(UserManagerTest, FriendsScoresFollowNextPageAndOnlyTheLastPageMarksTheTripleLoaded) {
  SignIn({FBFriend("7", "Bo"), FBFriend("8", "Cy")});
  server.Respond("querymyscore", 500, "");  // only the friends' query fills the panel here
  server.Respond("queryfriendsscores", [](const Recorded& r) {
    if (r.body.find(R"("offset":0)") != std::string::npos)
      return RecordingServer::Answer{200, R"({"nextpage":40,"items":[{"friendId":"7","score":300,"stars":3,"tries":1,"hits":0},
        {"friendId":"99","score":1,"stars":1,"tries":1,"hits":0}]})"};
    return RecordingServer::Answer{200, R"({"nextpage":0,"items":[{"friendId":"8","score":"100","stars":1,"tries":4,"hits":2}]})"};
  });
  server.Hold("queryfriendsscores", R"("offset":40)");
  users().ShowPodium(1, 1, 3);
  EXPECT_EQ(view.shown, 1);
  // The first page was handled when the second is asked for, at offset 40; nothing is loaded or
  // shown while that one is out.
  ASSERT_TRUE(AwaitReceived(3));
  auto pages = server.Received("queryfriendsscores");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].body, R"({"id":"42","world":1,"episode":1,"level":3,"limit":20,"offset":40})");
  Frames(2);
  EXPECT_FALSE(users().podiumManager().IsLoaded(1, 1, 3));
  EXPECT_TRUE(view.fills.empty());
  server.Release("queryfriendsscores");
  Settle();
  EXPECT_TRUE(users().podiumManager().IsLoaded(1, 1, 3));
  ASSERT_EQ(view.fills.size(), 1u);
  ASSERT_EQ(view.fills[0].size(), 2u);  // the stranger 99 was skipped
  // The best first.
  EXPECT_EQ(view.fills[0][0].ToString(), "LevelScore: 1-1-3-300-3-1-0-7");
  EXPECT_EQ(view.fills[0][1].ToString(), "LevelScore: 1-1-3-100-1-4-2-8");
  // Opened again: filled from the cache, nothing asked.
  size_t asked = server.Received().size();
  users().ShowPodium(1, 1, 3);
  Settle();
  EXPECT_EQ(server.Received().size(), asked);
  EXPECT_EQ(view.fills.size(), 2u);
  users().HidePodium();
  EXPECT_EQ(view.cleared, 1);
}

TEST_F(UserManagerTest, MalformedPodiumAnswersFillThePanelWithoutMarkingItLoaded) {
  SignIn({FBFriend("7", "Bo")});
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"not an object", "[1,2,3]"},
      {"not JSON", "<html>busy</html>"},
      {"a fraction for nextpage, items not a list", R"({"nextpage":0.5,"items":"none"})"},  // last page, no items
  };
  int fills = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Respond("querymyscore", 200, "[]");  // not an object: the player's answer does nothing
    server.Respond("queryfriendsscores", 200, c.body);
    users().ShowPodium(3, 1, 1);
    Settle();
    EXPECT_EQ(view.fills.size(), static_cast<size_t>(++fills));
    EXPECT_TRUE(view.fills.back().empty());
  }
  // Only the answer that was an object marked the triple loaded.
  EXPECT_TRUE(users().podiumManager().IsLoaded(3, 1, 1));
}

TEST_F(UserManagerTest, PodiumWhileNobodyIsSignedInShowsThePanelAndAsksNothing) {
  users().ShowPodium(1, 1, 3);
  Settle();
  EXPECT_EQ(view.shown, 1);
  EXPECT_TRUE(view.fills.empty());
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(UserManagerTest, BalanceRequestsGoSignedInOrNotWithTheDeviceId) {
  const std::string device = engine.System<Services>().deviceId();
  server.Respond("ping", 500, "");  // a good ping would start a balance query of its own
  // Each answered before the next goes: a balance answer that comes while an upload is on its
  // way makes the ledger upload its own balance as well.
  users().SaveBalance(15, 10105);
  Settle();
  users().QueryBalance();
  users().Ping();
  Settle();
  SignIn();
  users().SaveBalance(-3, 10101);
  Settle();
  auto saves = server.Received("savebalance");
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0].body, R"({"id":")" + device + R"(","userId":"","balance":15,"unlocked":10105,"hash":")" +
                               HmacSha256::Hex(Key(), device + "1510105") + "\"}");
  EXPECT_EQ(saves[1].body, R"({"id":")" + device + R"(","userId":"42","balance":-3,"unlocked":10101,"hash":")" +
                               HmacSha256::Hex(Key(), device + "42-310101") + "\"}");
  ASSERT_EQ(server.Received("querybalance").size(), 1u);
  EXPECT_EQ(server.Received("querybalance")[0].body, R"({"id":")" + device + R"(","userId":""})");
  ASSERT_EQ(server.Received("ping").size(), 1u);
  EXPECT_EQ(server.Received("ping")[0].method, "GET");
  EXPECT_EQ(server.Received("ping")[0].body, "");
}

TEST_F(UserManagerTest, BalanceAnswersReachTheLedger) {
  store().SetCoinsBalance(5);
  struct Case {
    const char* name;
    std::string answer;
    bool available;
    int balance;
  };
  const Case cases[] = {
      {"an empty object is a balance of 0", "{}", true, 0},
      {"values", R"({"balance":12,"unlocked":10110})", true, 12},
      {"null values read as missing", R"({"balance":null,"unlocked":null})", true, 0},
      {"not an object counts as a failed query", R"("12")", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back to 5 for each case, a value none of the answers contains, so an untouched balance
    // can be told from one that was set.
    store().SetCoinsBalance(5);
    server.Respond("querybalance", 200, c.answer);
    server.Respond("ping", 500, "down");  // the ping that follows an unavailable verdict fails
    users().QueryBalance();
    Settle();
    EXPECT_EQ(store().IsStoreAvailable(), c.available);
    EXPECT_EQ(store().CoinsBalance(), c.balance);
  }
  // The 10110 of the second case outlasts both the null that follows it and the failed query: a
  // missing value does not lower the unlocked level.
  EXPECT_EQ(store().LastUnlockedLevel(), 10110);
}

TEST_F(UserManagerTest, PingAndUploadOutcomesReachTheLedger) {
  server.Respond("ping", 200, "whatever it says");
  server.Respond("querybalance", 200, R"({"balance":3,"unlocked":10101})");
  users().Ping();
  Settle();
  // A good ping asks for the balance, and the good balance query makes the server available.
  EXPECT_EQ(server.Received("querybalance").size(), 1u);
  EXPECT_TRUE(store().IsStoreAvailable());
  store().AddCoins(4);  // backup written, balance uploaded
  Settle();
  EXPECT_FALSE(engine.System<Services>().prefs().HasKey("PctPrg"));  // the upload was confirmed
  server.Respond("savebalance", 503, "busy");
  server.Respond("ping", 500, "down");
  store().AddCoins(1);
  Settle();
  EXPECT_FALSE(store().IsStoreAvailable());
  EXPECT_TRUE(engine.System<Services>().prefs().HasKey("PctPrg"));  // kept until an upload is confirmed
  EXPECT_EQ(store().ScheduledPings(), 1);
}

// Coins that a server fault must not take: a 200 that is not the server's answer confirms no
// upload, a balance asked before a confirmed upload does not replace it, a negative one is refused.
TEST_F(UserManagerTest, ServerFaultsNeverTakeCoins) {
  server.Respond("ping", 200, "{}");
  server.Respond("querybalance", 200, R"({"balance":0,"unlocked":10101})");
  users().Ping();
  Settle();
  ASSERT_TRUE(store().IsStoreAvailable());

  // (a) A captive portal's page with 200: the gift's backup stays, and the stale server balance
  // that follows does not replace it.
  server.Respond("savebalance", 200, "<html><body>Sign in to the hotel Wi-Fi</body></html>");
  server.Respond("ping", 500, "down");
  ASSERT_TRUE(store().AddCoins(10));
  Settle();
  EXPECT_TRUE(engine.System<Services>().prefs().HasKey("PctPrg")) << "an HTML page is no confirmation";
  EXPECT_FALSE(store().IsStoreAvailable());
  // The real server again, with its balance from before the gift.
  server.Respond("savebalance", 200, R"({"status":"ok"})");
  server.Respond("querybalance", 200, R"({"balance":0,"unlocked":10101})");
  server.Respond("ping", 200, "{}");
  store().SetIsStoreAvailable(false);  // pings at once, then asks the balance
  Settle();
  EXPECT_TRUE(store().IsStoreAvailable());
  EXPECT_EQ(store().GetCoinsBalance(), 10) << "the stale server balance replaced the gift";

  // (b) A balance query answered late, after the gift's upload was confirmed: its older balance
  // does not overwrite the gift.
  server.Respond("ping", 500, "down");
  store().SetIsStoreAvailable(false);
  Settle();
  ASSERT_FALSE(store().IsStoreAvailable());
  const size_t queries = server.Received("querybalance").size();
  server.Hold("querybalance");
  server.Respond("ping", 200, "{}");
  users().Ping();
  // Frames until a condition holds (a held answer keeps a request pending, so no Settle here).
  auto run_until = [this](const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
  };
  run_until([&] { return server.Received("querybalance").size() > queries; });
  ASSERT_GT(server.Received("querybalance").size(), queries) << "the query is on its way";
  ASSERT_TRUE(store().AddCoins(10));  // the level-1 gift, uploaded and confirmed at once
  run_until([&] { return !engine.System<Services>().prefs().HasKey("PctPrg"); });
  ASSERT_FALSE(engine.System<Services>().prefs().HasKey("PctPrg")) << "the gift's upload was confirmed";
  server.Release("querybalance");
  Settle();
  EXPECT_EQ(store().GetCoinsBalance(), 20) << "the late answer took the gift";
  EXPECT_TRUE(store().IsStoreAvailable());

  // A negative balance is a broken answer, never shown.
  store().SetIsStoreAvailable(false);
  server.Respond("querybalance", 200, R"({"balance":-5,"unlocked":10101})");
  server.Respond("ping", 500, "down");
  users().QueryBalance();
  Settle();
  EXPECT_EQ(store().GetCoinsBalance(), 20);
  EXPECT_FALSE(store().IsStoreAvailable());
}

// Results won while the server is away wait in the queue on disk and go out, oldest first, when
// it answers again; each stays until the server confirms it, across a restart too.
TEST_F(UserManagerTest, UploadsMadeWhileTheServerIsAwayGoOutWhenItAnswersAgain) {
  SignIn();
  server.Respond("savelevelscoreinfo", 503, R"({"error":"database unavailable"})");
  server.Respond("ping", 500, "down");
  WorldItem world(1);
  EpisodeItem episode(1, &world);
  std::vector<std::unique_ptr<LevelItem>> levels_won;
  for (int n = 1; n <= 4; ++n) {
    levels_won.push_back(std::make_unique<LevelItem>(n, &episode));
    levels_won.back()->SetScore(100 + n, n == 4 ? 2 : 3, 1, 0);
  }
  for (int n = 0; n < 3; ++n) users().SaveLevelScore(*levels_won[n]);
  Settle();
  ASSERT_EQ(users().uploadQueue().Entries().size(), 3u) << "kept while unconfirmed";
  const size_t refused = server.Received("savelevelscoreinfo").size();
  users().SaveLevelScore(*levels_won[3]);  // the server is away: queued, not sent
  Settle();
  EXPECT_EQ(server.Received("savelevelscoreinfo").size(), refused);
  // A restart: the queue is read back from the data folder by the next game.
  const std::string queue_text = FileSystem::ReadText(users().uploadQueue().file()).value_or("");
  EXPECT_NE(queue_text.find("\"score\": 104"), std::string::npos) << queue_text;

  server.Respond("savelevelscoreinfo", 200, R"({"status":"ok"})");
  server.Respond("ping", 200, "{}");
  Advance(6);  // the queue's wait after a failure (the ledger's next ping comes a minute later)
  users().Ping();
  Settle();
  std::vector<std::string> levels;
  for (const Recorded& r : server.Received("savelevelscoreinfo"))
    levels.push_back(std::to_string(nlohmann::json::parse(r.body)["level"].get<int>()));
  levels.erase(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(refused));
  std::sort(levels.begin(), levels.end());  // sent oldest first, several at once: they may arrive in any order
  EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_TRUE(users().uploadQueue().Entries().empty());
}

TEST_F(UserManagerTest, BalanceUploadsGoOneAtATimeAndOnlyTheNewestIsResent) {
  server.Hold("savebalance");
  users().SaveBalance(10, 10101);
  ASSERT_TRUE(AwaitReceived(1));
  users().SaveBalance(11, 10101);
  users().SaveBalance(12, 10102);  // replaces 11 in the queue: 11 is never sent
  for (int i = 0; i < 20; ++i) Frames(1);
  EXPECT_EQ(server.Received("savebalance").size(), 1u) << "one balance on its way at a time";
  server.Release("savebalance");
  Settle();
  std::vector<int> sent;
  for (const Recorded& r : server.Received("savebalance")) sent.push_back(nlohmann::json::parse(r.body)["balance"].get<int>());
  EXPECT_EQ(sent, (std::vector<int>{10, 12}));
  EXPECT_TRUE(users().uploadQueue().Entries().empty());
}

// Found by the kill trial on a loaded machine: the queue an earlier run left held that run's last
// balance, older than the one on disk, and the start-up's balance answer came while it was on its
// way; the local balance stayed, and the server kept the older one for good.
TEST_F(UserManagerTest, ABalanceAnswerOlderThanAnUploadOnItsWayLeavesTheServerWithTheLocalBalance) {
  server.Respond("querybalance", 200, R"({"balance":7,"unlocked":10101})");
  ASSERT_TRUE(store().SetCoinsBalance(40));  // on disk, its upload never queued (killed in between)
  server.Hold("savebalance");
  users().SaveBalance(15, 10101);  // the earlier run's last upload, sent again
  ASSERT_TRUE(AwaitReceived(1));
  users().QueryBalance();
  // Frames until the answer is handled (the held upload keeps a request pending: no Settle here).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!store().IsStoreAvailable() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  ASSERT_TRUE(store().IsStoreAvailable()) << "the balance answer never came";
  EXPECT_EQ(store().GetCoinsBalance(), 40);
  server.Release("savebalance");
  Settle();
  std::vector<int> sent;
  for (const Recorded& r : server.Received("savebalance")) sent.push_back(nlohmann::json::parse(r.body)["balance"].get<int>());
  EXPECT_EQ(sent, (std::vector<int>{15, 40})) << "the server ends with the balance the game keeps";
  EXPECT_EQ(store().GetCoinsBalance(), 40);
  EXPECT_TRUE(users().uploadQueue().Entries().empty());
}

// Found by the server-answers fuzz target: a server that answers pings but never confirms an
// upload made the queue send again at each answer, and the ledger ping again at each failure.
TEST_F(UserManagerTest, AServerThatAnswersPingsButRefusesUploadsIsNotHammered) {
  server.Respond("ping", 200, "{}");
  server.Respond("querybalance", 200, R"({"balance":1,"unlocked":10101})");
  server.Respond("savebalance", 200, "<html>portal</html>");
  users().Ping();
  Settle();
  ASSERT_TRUE(store().AddCoins(10));
  for (int second = 0; second < 60; ++second) {
    Advance(1);
    Settle();
  }
  // Tries after 0, 5, 15 and 35 s (the wait doubles), and the ledger's pings back off too.
  EXPECT_LE(server.Received("savebalance").size(), 5u);
  EXPECT_LE(server.Received("ping").size(), 6u);
  EXPECT_EQ(store().GetCoinsBalance(), 11) << "the gift stays with its backup";
}

TEST_F(UserManagerTest, RefusedConnectionsReportTheTransportError) {
  ClosedPort refusing;
  users().SetBaseUrl(refusing.Root() + "/vdx/");
  SignIn();
  LogCapture log;
  DetachedLevel d(10, 1, 1, 0);
  users().SaveLevelScore(d.level);
  users().saveUserInfoWWW();
  users().Ping();
  Settle();
  EXPECT_TRUE(log.Contains("Error - saveLevelScoreWWW: "));
  EXPECT_TRUE(log.Contains("Error - saveUserInfoWWW: "));
  EXPECT_EQ(users().podiumManager().podium().FindScore("42", 1, 1, 3), nullptr);
  // The ping's failure starts the ledger's back-off.
  EXPECT_EQ(store().ScheduledPings(), 1);
}

TEST_F(UserManagerTest, AServerThatNeverAnswersLeavesTheGameRunning) {
  server.Hold("ping");
  // The server holds the ping for the whole test, so this limit is what ends the request; it is
  // set before Ping() starts it.
  HttpOptions options;
  options.total_timeout = std::chrono::milliseconds(1000);
  http().SetOptions(options);
  bool delayed_call_ran = false;
  // Due halfway through the 1.0 s that the 60 frames below add to the engine clock.
  engine.scheduler().After(nullptr, 0.5, [&] { delayed_call_ran = true; });
  users().Ping();
  ASSERT_TRUE(AwaitReceived(1));
  double before = engine.time().unscaledTime();
  Frames(60);  // frames go on while the answer is awaited
  EXPECT_NEAR(engine.time().unscaledTime() - before, 1.0, 1e-6);
  EXPECT_TRUE(delayed_call_ran);
  EXPECT_EQ(http().PendingCount(), 1u);
  EXPECT_EQ(store().ScheduledPings(), 0);
  // The transport's own time limit ends it as a failed ping.
  Settle();
  EXPECT_EQ(http().PendingCount(), 0u);
  EXPECT_EQ(store().ScheduledPings(), 1);
  // Let go only after the time-out has been checked; an answer released earlier could count as a
  // good ping.
  server.Release("ping");
}

TEST_F(UserManagerTest, RequestsRefusedAsTooManyAreSentAgainAFewTimes) {
  SignIn();
  // Atomic because the answer function may run on a thread of the server. The old value is
  // compared: 2 and 1 give a 429, 0 and anything below give a 200, so the third try succeeds.
  std::atomic<int> refusals{2};
  server.Respond("savelevelscoreinfo", [&](const Recorded&) {
    return refusals-- > 0 ? RecordingServer::Answer{429, "slow down"} : RecordingServer::Answer{200, "{}"};
  });
  DetachedLevel d(154, 3, 2, 0);
  users().SaveLevelScore(d.level);
  Settle();
  // Settling alone brings no second try; the retry waits for the engine clock to move.
  EXPECT_EQ(server.Received("savelevelscoreinfo").size(), 1u);
  Advance(1.0);  // 1 s, then 2 s later the third try
  Settle();
  Advance(2.0);
  Settle();
  auto sent = server.Received("savelevelscoreinfo");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].body, sent[0].body);  // the same request, values as they were at the start
  ASSERT_NE(users().podiumManager().podium().FindScore("42", 1, 1, 3), nullptr);
  // A server that keeps refusing: three more tries, then the failure.
  server.Respond("ping", 429, "slow down");
  users().Ping();
  // Each round lets an answer arrive and then moves the clock 3 s. Four rounds make 12 s, which
  // leaves room for waits that grow past 3 s; the total of 4 pings is the first try and its three
  // repeats.
  for (int i = 0; i < 4; ++i) {
    Settle();
    Advance(3.0);
  }
  Settle();
  EXPECT_EQ(server.Received("ping").size(), 4u);
  EXPECT_EQ(store().ScheduledPings(), 1);
}

TEST_F(UserManagerTest, NothingIsSentWithoutABaseUrlAndPlayerRequestsNeedASignIn) {
  server.Respond("ping", 500, "");  // a good ping would start a balance query of its own
  DetachedLevel d(10, 1, 1, 0);
  auto all_requests = [&] {
    users().saveUserInfoWWW();
    users().saveFriendsInfoWWW({});
    users().SaveLevelScore(d.level);
    users().SaveHighestLevel(d.level, 0.1f);
    users().GetMyScore(1, 1, 3);
    users().getFriendsScores(1, 1, 3);
    users().getHighestLevels();
    // The ledger's own values: a balance answer that comes while another balance is on its way
    // would make the ledger send its own after it.
    users().SaveBalance(store().CoinsBalance(), store().LastUnlockedLevel());
    users().QueryBalance();
    users().Ping();
    Advance(0.2);
    Settle();
  };
  // Nobody signed in: only the ledger's three go.
  all_requests();
  std::vector<std::string> endpoints;
  for (const Recorded& r : server.Received()) endpoints.push_back(r.endpoint);
  std::sort(endpoints.begin(), endpoints.end());
  EXPECT_EQ(endpoints, (std::vector<std::string>{"ping", "querybalance", "savebalance"}));
  // No base URL: nothing at all, and no receiver hears anything.
  users().SetBaseUrl("");
  SignIn();
  int pings = store().ScheduledPings();
  bool available = store().IsStoreAvailable();
  size_t before = server.Received().size();
  all_requests();
  EXPECT_EQ(server.Received().size(), before);
  EXPECT_EQ(users().SentRequestCount(), 3);
  EXPECT_EQ(store().ScheduledPings(), pings);
  EXPECT_EQ(store().IsStoreAvailable(), available);
}

TEST_F(UserManagerTest, HighestLevelIsUploadedAfterItsDelay) {
  SignIn();
  DetachedLevel d(10, 1, 1, 0);
  users().SaveHighestLevel(d.level, 2.0f);
  Advance(1.9);
  // Lets any request already started arrive, so that the empty list below means none was made at
  // 1.9 s. The next step reaches 2.1 s, just past the delay of 2.0 s.
  Settle();
  EXPECT_TRUE(server.Received("savehighestlevel").empty());
  Advance(0.2);
  Settle();
  auto sent = server.Received("savehighestlevel");
  ASSERT_EQ(sent.size(), 1u);
  // Signed are id, world, episode and level: 42, 1, 1, 3 give 42113.
  EXPECT_EQ(sent[0].body, R"({"id":"42","world":1,"episode":1,"level":3,"hash":")" + HmacSha256::Hex(Key(), "42113") + "\"}");
}

TEST_F(UserManagerTest, MyScoreAnswerIsWrittenToTheLocalScoreFileOnly) {
  SignIn();
  server.Respond("querymyscore", 200, R"({"score":154,"stars":3,"tries":2,"hits":0})");
  users().GetMyScore(1, 2, 3);
  Settle();
  // A missing file becomes an empty text, so the search below fails with a message instead of the
  // test reading an empty optional.
  std::string file = FileSystem::ReadText(DataManager::ScoreFilePath(1, 2)).value_or("");
  EXPECT_NE(file.find(R"(<Level3 Stars="3" Score="154" Tries="2" Hits="0")"), std::string::npos) << file;
  EXPECT_TRUE(server.Received("savelevelscoreinfo").empty());  // not sent back
}

TEST_F(UserManagerTest, FriendsHighestLevelsPageAndRefreshTheMenusASecondAfterTheLastPage) {
  SignIn({FBFriend("7", "Bo"), FBFriend("8", "Cy")});
  server.Respond("querymyhl", 500, "");
  server.Respond("queryfriendshl", [](const Recorded& r) {
    if (r.body.find(R"("offset":0)") != std::string::npos)
      return RecordingServer::Answer{200, R"({"nextpage":20,"items":[{"friendId":"7","world":1,"episode":2,"level":5},{"friendId":"99","world":1,"episode":1,"level":1}]})"};
    return RecordingServer::Answer{200, R"({"items":[{"friendId":"8","world":1,"episode":1,"level":20},{"friendId":"7","world":1,"episode":1,"level":20}]})"};
  });
  users().getHighestLevels();
  Settle();
  auto pages = server.Received("queryfriendshl");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].body, R"({"id":"42","limit":20,"offset":20})");
  const auto& list = users().podiumManager().HighestLevelList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ToString(), "LevelScore: 1-1-20-0-0-0-0-7");
  EXPECT_EQ(list[1].ToString(), "LevelScore: 1-1-20-0-0-0-0-8");
  EXPECT_EQ(view.highest_level_refreshes, 0);
  Advance(1.0);
  EXPECT_EQ(view.highest_level_refreshes, 1);
}

TEST_F(UserManagerTest, AnswersArrivingAfterSignOutAreDropped) {
  SignIn({FBFriend("7", "Bo")});
  server.Respond("queryfriendsscores", 200, R"({"nextpage":0,"items":[{"friendId":"7","score":5}]})");
  server.Hold("queryfriendsscores");
  users().ShowPodium(1, 1, 3);
  ASSERT_TRUE(AwaitReceived(2));
  users().LogOut();
  EXPECT_FALSE(users().IsLoggedIn());
  EXPECT_EQ(users().MeId(), "me");
  EXPECT_TRUE(users().Friends().empty());
  SignIn({FBFriend("7", "Bo")});  // the next player is not given the earlier player's answer
  server.Release("queryfriendsscores");
  Settle();
  EXPECT_FALSE(users().podiumManager().IsLoaded(1, 1, 3));
  EXPECT_TRUE(users().podiumManager().podium().FindAll(1, 1, 3).empty());
}

}  // namespace
}  // namespace vx::test
