// Every endpoint over real HTTP against each storage engine, with bodies written as the game writes
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "server/store/store.h"
#include "support/child_process.h"

namespace vxs::test {
namespace {

using nlohmann::ordered_json;

// Plays uploads against a running server and reads them back, through the query endpoints and
// through the row counts of its store. The EngineTest cases run once on SQLite and once on
// PostgreSQL, each on a database of its own, so replies and counts can be stated exactly. Uploads
// come before the queries that rest on their rows. The PostgresOutageTest cases stand outside that
// parameterised suite: each owns a cluster, which it restarts while the server keeps running.
class EndpointsTest : public EngineTest {};

TEST_P(EndpointsTest, EveryEndpointAnswersItsMainPath) {
  TestServer server(FreshDatabase());
  ordered_json user = {{"id", "42"}, {"name", "Ana"}, {"email", "ana@example.org"},
                       {"hash", Sign("42Anaana@example.org")}};
  EXPECT_EQ(server.Call("saveuserinfo", user).status, 200);
  // Friend 8 uploads no result, so the friends' pages below hold friend 7 alone although two
  // friends are stored.
  EXPECT_EQ(server.Call("savefriendsinfo", FriendsBody("42", {{"7", "Bo"}, {"8", "Cy"}})).status, 200);
  EXPECT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 154, 3, 2, 0)).status, 200);
  EXPECT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("7", 1, 1, 3, 4200, 2, 1, 4)).status, 200);
  EXPECT_EQ(server.Call("savehighestlevel", HighestLevelBody("42", 1, 1, 4)).status, 200);
  EXPECT_EQ(server.Call("savehighestlevel", HighestLevelBody("7", 1, 2, 1)).status, 200);
  EXPECT_EQ(server.Call("savebalance", BalanceBody("0123abcd", "42", 15, 10105)).status, 200);

  Reply mine = server.Call("querymyscore", {{"id", "42"}, {"world", 1}, {"episode", 1}, {"level", 3}});
  EXPECT_EQ(mine.body, nlohmann::json::parse(R"({"score":154,"stars":3,"tries":2,"hits":0})"));

  Reply friends = server.Call("queryfriendsscores", {{"id", "42"}, {"world", 1}, {"episode", 1}, {"level", 3},
                                                     {"limit", 20}, {"offset", 0}});
  // The whole body is compared, so an extra or missing field fails too. A nextpage of 0 means that
  // no further page follows.
  EXPECT_EQ(friends.body, nlohmann::json::parse(
                              R"({"nextpage":0,"items":[{"friendId":"7","score":4200,"stars":2,"tries":1,"hits":4}]})"));

  Reply my_hl = server.Call("querymyhl", {{"id", "42"}});
  EXPECT_EQ(my_hl.body, nlohmann::json::parse(R"({"world":1,"episode":1,"level":4})"));
  Reply friends_hl = server.Call("queryfriendshl", {{"id", "42"}, {"limit", 20}, {"offset", 0}});
  EXPECT_EQ(friends_hl.body,
            nlohmann::json::parse(R"({"nextpage":0,"items":[{"friendId":"7","world":1,"episode":2,"level":1}]})"));

  Reply balance = server.Call("querybalance", {{"id", "0123abcd"}, {"userId", "42"}});
  EXPECT_EQ(balance.body, nlohmann::json::parse(R"({"balance":15,"unlocked":10105})"));
  // A device the server has not seen is answered with zeros, not with an error.
  Reply unknown = server.Call("querybalance", {{"id", "ffff"}, {"userId", ""}});
  EXPECT_EQ(unknown.body, nlohmann::json::parse(R"({"balance":0,"unlocked":0})"));

  EXPECT_EQ(server.http().Get("/vdx/ping").status, 200);
  Reply config = server.http().Get("/gamesconf/vdx.json");
  // The address in the configuration has to carry the port this server really listens on, or the
  // game would be sent elsewhere.
  EXPECT_EQ(config.body["gameUrl"], "http://127.0.0.1:" + std::to_string(server.port()) + "/vdx/");
  EXPECT_EQ(server.http().Get("/healthz").status, 200);

  // Player 7 uploaded a score and a highest level but no user info, and so adds to highest_levels
  // without adding to users.
  TableCounts n = server.store().Count();
  EXPECT_EQ(n.users, 1);
  EXPECT_EQ(n.friends, 2);
  EXPECT_EQ(n.highest_levels, 2);
  EXPECT_EQ(n.ledger, 1);
}

TEST_P(EndpointsTest, FriendsQueriesPageThroughFortyFiveFriendsBestFirst) {
  TestServer server(FreshDatabase());
  std::vector<std::pair<std::string, std::string>> friends;
  // Since 37 and 45 share no factor, the 45 scores are all different, 1000 to 1044, and arrive out
  // of order: friend 1 gets 1037, friend 2 gets 1029, friend 45 gets 1000. Sorted pages therefore
  // cannot come from upload order.
  for (int i = 1; i <= 45; ++i) {
    std::string id = "f" + std::to_string(100 + i);
    friends.emplace_back(id, "Friend " + std::to_string(i));
    ASSERT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody(id, 1, 1, 1, 1000 + (i * 37) % 45, 1, 1, 1)).status,
              200);
    // These marks repeat after 20 friends: 1, 21 and 41 all stand at episode 2, level 2. The
    // server needs a steady order among equals, or a friend could show on two pages while another
    // is skipped.
    ASSERT_EQ(server.Call("savehighestlevel", HighestLevelBody(id, 1, 1 + i % 4, 1 + i % 20)).status, 200);
  }
  // The user info goes first because a friends upload under an id without it is refused.
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("me1")).status, 200);
  ASSERT_EQ(server.Call("savefriendsinfo", FriendsBody("me1", friends)).status, 200);
  // A stranger with the best score and the player's own result stay off the friends' pages.
  ASSERT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("stranger", 1, 1, 1, 99999, 3, 1, 1)).status, 200);
  ASSERT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("me1", 1, 1, 1, 99998, 3, 1, 1)).status, 200);

  struct Paged {
    std::string endpoint;
    // The nextpage expected from each request in turn. With 45 friends and a limit of 20 the pages
    // hold 20, 20 and 5, so the offsets to follow are 20 and 40, then 0 for the end.
    std::vector<int64_t> want_next;
  };
  for (const Paged& p : {Paged{"queryfriendsscores", {20, 40, 0}}, Paged{"queryfriendshl", {20, 40, 0}}}) {
    SCOPED_TRACE(p.endpoint);
    std::set<std::string> seen;
    // The last score is carried over from page to page, so the order is checked across page
    // borders as well. It starts at the largest value so that the first item passes.
    int64_t offset = 0, last_score = INT64_MAX;
    for (int64_t want : p.want_next) {
      ordered_json body = {{"id", "me1"}};
      // The highest-level query takes no world, episode or level; those fields belong to the
      // scores query.
      if (p.endpoint == "queryfriendsscores") body.update({{"world", 1}, {"episode", 1}, {"level", 1}});
      body.update({{"limit", 20}, {"offset", offset}});
      Reply page = server.Call(p.endpoint, body);
      ASSERT_EQ(page.status, 200) << page.text;
      EXPECT_EQ(page.body["nextpage"], want);
      for (const auto& item : page.body["items"]) {
        seen.insert(item["friendId"].get<std::string>());
        // Items of the highest-level pages carry no score, so the order check applies to the
        // scores endpoint.
        if (item.contains("score")) {
          EXPECT_LE(item["score"].get<int64_t>(), last_score);
          last_score = item["score"].get<int64_t>();
        }
      }
      offset = want;
    }
    // The set swallows duplicates, so a friend repeated in the place of another shows up as a size
    // below 45.
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_FALSE(seen.contains("stranger"));
    EXPECT_FALSE(seen.contains("me1"));
  }
}

TEST_P(EndpointsTest, TotalsFollowTheBestResultOfEachLevel) {
  TestServer server(FreshDatabase());
  // A failed ASSERT in a lambda leaves the lambda and not the test, so later checks still run
  // after a refused upload.
  auto save = [&](int episode, int level, int score, int stars, int tries, int hits) {
    ASSERT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("p", 1, episode, level, score, stars, tries, hits)).status,
              200);
  };
  // Level 0 asks for the total of an episode, and episode 0 with level 0 for the total of the
  // world. Scores, tries and hits are added up, while stars are averaged and rounded down.
  auto query = [&](int episode, int level) {
    return server.Call("querymyscore", {{"id", "p"}, {"world", 1}, {"episode", episode}, {"level", level}}).body;
  };
  auto result = [](int score, int stars, int tries, int hits) {
    return nlohmann::json{{"score", score}, {"stars", stars}, {"tries", tries}, {"hits", hits}};
  };
  save(1, 1, 2000, 3, 1, 2);
  save(1, 2, 500, 2, 2, 0);
  save(2, 1, 1300, 1, 5, 1);
  EXPECT_EQ(query(1, 0), result(2500, 2, 3, 2));  // stars: (3 + 2) / 2 rounded down
  EXPECT_EQ(query(2, 0), result(1300, 1, 5, 1));
  EXPECT_EQ(query(0, 0), result(3800, 2, 8, 3));  // (3 + 2 + 1) / 3

  // Both uploads are answered 200 but leave the stored result alone. Their 9 tries are not added
  // either: the episode stays at 1 + 2 = 3 tries.
  save(1, 1, 1900, 3, 9, 1);  // lower score
  save(1, 1, 2000, 2, 9, 2);  // same score, fewer stars
  EXPECT_EQ(query(1, 1), result(2000, 3, 1, 2));
  EXPECT_EQ(query(1, 0), result(2500, 2, 3, 2));

  // The score decides before the stars: 2200 with one star beats 2000 with three. The row is
  // replaced as a whole, so its stars drop to 1 and its hits to 0.
  save(1, 1, 2200, 1, 4, 0);  // better score replaces the row, totals follow
  EXPECT_EQ(query(1, 1), result(2200, 1, 4, 0));
  // Now 2200 + 500 = 2700, stars (1 + 2) / 2 = 1 and tries 4 + 2 = 6. A total that only added the
  // new result would still contain the old 2000.
  EXPECT_EQ(query(1, 0), result(2700, 1, 6, 0));
  EXPECT_EQ(query(0, 0), result(4000, 1, 11, 1));

  // The episode's podium shows a friend's totals.
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("q")).status, 200);
  ASSERT_EQ(server.Call("savefriendsinfo", FriendsBody("q", {{"p", "P"}})).status, 200);
  Reply podium = server.Call("queryfriendsscores", {{"id", "q"}, {"world", 1}, {"episode", 1}, {"level", 0},
                                                    {"limit", 5}, {"offset", 0}});
  ASSERT_EQ(podium.body["items"].size(), 1u);
  EXPECT_EQ(podium.body["items"][0]["score"], 2700);
}

TEST_P(EndpointsTest, RepeatedUploadsChangeNothingAndMarksNeverGoBack) {
  TestServer server(FreshDatabase());
  auto friends = FriendsBody("42", {{"7", "Bo"}, {"8", "Cy \"the quick\""}});
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("42")).status, 200);
  // The second round sends identical bodies, so the counts below would double if uploads were
  // appended instead of matched to their rows.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(server.Call("savefriendsinfo", friends).status, 200);
    ASSERT_EQ(server.Call("savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 154, 3, 2, 0)).status, 200);
  }
  TableCounts n = server.store().Count();
  EXPECT_EQ(n.friends, 2);
  EXPECT_EQ(n.scores, 3);  // the level, its episode, its world

  // Episode 3, level 2 outranks episode 2, level 20: the episode is compared before the level, so
  // the later upload must not replace the mark.
  ASSERT_EQ(server.Call("savehighestlevel", HighestLevelBody("42", 1, 3, 2)).status, 200);
  ASSERT_EQ(server.Call("savehighestlevel", HighestLevelBody("42", 1, 2, 20)).status, 200);
  EXPECT_EQ(server.Call("querymyhl", {{"id", "42"}}).body, nlohmann::json::parse(R"({"world":1,"episode":3,"level":2})"));

  // Every balance upload is kept in the ledger; the balance follows the last, the unlock mark the highest.
  ASSERT_EQ(server.Call("savebalance", BalanceBody("dev1", "", 10, 10110)).status, 200);
  // The same device uploads first without a user and then as user 42, and still has one balance
  // row. The coins fall from 10 to 4, while the unlock mark stays at the higher 10110.
  ASSERT_EQ(server.Call("savebalance", BalanceBody("dev1", "42", 4, 10105)).status, 200);
  EXPECT_EQ(server.Call("querybalance", {{"id", "dev1"}, {"userId", "42"}}).body,
            nlohmann::json::parse(R"({"balance":4,"unlocked":10110})"));
  n = server.store().Count();
  EXPECT_EQ(n.balances, 1);
  EXPECT_EQ(n.ledger, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, EndpointsTest, ::testing::Values("sqlite", "postgresql"), EngineName);

}  // namespace
}  // namespace vxs::test

namespace vxs::test {
namespace {

// The database drops every connection of the server (a restart, a failover): a request that meets
// a dead pooled connection opens a fresh one and runs again inside the same request, so every
// write is answered 200 and is there; each way of cutting them (ended backends, a restart).
TEST(PostgresOutageTest, WritesAfterTheDatabaseDroppedItsConnectionsAreAllAnswered) {
  PostgresCluster cluster;
  ASSERT_EQ(cluster.error(), "");
  std::string url = cluster.Url("outage");
  ServerSettings settings = TestServer::Defaults();
  // As many connections as there are writers, so the writers need not wait for one another's
  // connection.
  settings.db_pool = 4;
  TestServer server(url, settings);
  constexpr int kThreads = 4, kWrites = 10;
  // Numbers the devices across all bursts: 1 to 40, then 41 to 80, then 81 to 120. No two writes
  // share a device, so a lost one cannot hide behind a later one.
  std::atomic<int> next{0};
  // Several writers at once, so that every pooled connection is open (and then cut).
  auto burst = [&] {
    std::vector<int> statuses(kThreads * kWrites);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([&, t] {
        Http http(server.port());
        for (int i = 0; i < kWrites; ++i) {
          const int n = ++next;
          // Thread t fills its own ten slots, thread 2 for instance 20 to 29, so the threads share
          // the vector without a lock. The balance equals the device number, which lets the check
          // at the end work out what to expect.
          statuses[t * kWrites + i] = http.Post("/vdx/savebalance", BalanceBody("dev" + std::to_string(n), "", n, 10101).dump()).status;
        }
      });
    for (auto& w : writers) w.join();
    return statuses;
  };
  const std::vector<int> all_ok(kThreads * kWrites, 200);
  ASSERT_EQ(burst(), all_ok);
  // Every connection of the server ends (psql answers how many it ended).
  vx::test::ChildProcess psql({.argv = {"/usr/bin/psql", url, "-qAtc",
                                        "SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) FROM pg_stat_activity "
                                        "WHERE pid <> pg_backend_pid() AND datname = current_database()"},
                               .pipe_output = true});
  const std::string ended = psql.ReadRest(30);
  ASSERT_EQ(psql.Wait(30), 0) << psql.Log();
  // Text that is not a number becomes 0 in atoi and fails here as well. The bound of 2 leaves room
  // for a burst that did not open all four connections.
  ASSERT_GE(std::atoi(ended.c_str()), 2) << "the server's connections were not ended: " << ended;
  EXPECT_EQ(burst(), all_ok) << "after the connections were ended";
  ASSERT_TRUE(cluster.Restart());
  EXPECT_EQ(burst(), all_ok) << "after a restart";
  // Three bursts of 40 writes make 120 ledger rows. A lost write would lower the count, and one
  // stored twice by the repeated run would raise it.
  EXPECT_EQ(server.store().Count().ledger, 3 * kThreads * kWrites);
  // Steps of seven, 1, 8 and so on up to 120, take samples from all three bursts.
  for (int n = 1; n <= next; n += 7)
    EXPECT_EQ(server.Call("querybalance", {{"id", "dev" + std::to_string(n)}, {"userId", ""}}).body["balance"], n);
  EXPECT_EQ(server.http().Get("/healthz").status, 200);
}

// A database that answers reads but refuses every write (a full disk, read-only after a failure):
// /healthz says the storage is not writable, and says so no longer once a write works again.
TEST(PostgresOutageTest, HealthSaysWhenTheStorageTakesNoWrites) {
  PostgresCluster cluster;
  ASSERT_EQ(cluster.error(), "");
  std::string url = cluster.Url("readonly");
  TestServer server(url);
  ASSERT_EQ(server.Call("savebalance", BalanceBody("dev", "", 1, 10101)).status, 200);
  ASSERT_EQ(server.http().Get("/healthz").status, 200);
  ASSERT_TRUE(cluster.Sql("postgres", "ALTER DATABASE readonly SET default_transaction_read_only = on"));
  ASSERT_TRUE(cluster.Restart());  // new connections take the setting
  EXPECT_EQ(server.Call("savebalance", BalanceBody("dev", "", 2, 10101)).status, 503);
  EXPECT_EQ(server.Call("querybalance", {{"id", "dev"}, {"userId", ""}}).status, 200) << "reads still work";
  Reply health = server.http().Get("/healthz");
  EXPECT_EQ(health.status, 503);
  // The status alone would not tell this failure from another, so the text has to name it.
  EXPECT_NE(health.text.find("not writable"), std::string::npos) << health.text;
  ASSERT_TRUE(cluster.Sql("postgres", "ALTER DATABASE readonly SET default_transaction_read_only = off"));
  ASSERT_TRUE(cluster.Restart());
  // The write goes before the health check, as it is a working write that clears the report.
  EXPECT_EQ(server.Call("savebalance", BalanceBody("dev", "", 3, 10101)).status, 200);
  EXPECT_EQ(server.http().Get("/healthz").status, 200);
}

}  // namespace
}  // namespace vxs::test
