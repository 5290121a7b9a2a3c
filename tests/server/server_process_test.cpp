// The server program as an operator runs it: stopped by SIGTERM in the middle of a write burst,
// and two instances sharing one PostgreSQL database under concurrent writes.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/store/sqlite_store.h"
#include "server/store/store.h"
#include "server_test_support.h"

namespace vxs::test {
namespace {

using namespace std::chrono_literals;

pid_t StartServer(int port, const std::string& database, const std::string& log) {
  return StartProgram({VENDRIX_SERVER_PROGRAM, "--port", std::to_string(port), "--database", database,
                       "--signing_key", std::string(kKey), "--rate_limit", "0", "--access_log", "off", "--threads",
                       "32", "--keep_alive_timeout", "1"},
                      log);
}

bool WaitHealthy(int port) {
  for (int i = 0; i < 200; ++i) {
    if (Http(port).Get("/healthz").status == 200) return true;
    std::this_thread::sleep_for(25ms);
  }
  return false;
}

TEST(ServerProcessTest, SigtermDuringAWriteBurstLosesNoAcceptedWrite) {
  vx::test::TempDir dir;
  std::string file = (dir / "server.sqlite").string();
  int port = FreePort();
  pid_t pid = StartServer(port, "sqlite:" + file, (dir / "server.log").string());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitHealthy(port)) << "the server did not start";

  std::mutex mutex;
  std::vector<std::pair<std::string, int>> accepted;
  std::atomic<int> answered{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&, t] {
      Http http(port);
      for (int i = 0; i < 100000; ++i) {
        std::string device = "t" + std::to_string(t) + "n" + std::to_string(i);
        Reply r = http.Post("/vdx/savebalance", BalanceBody(device, "", i, 10101).dump());
        if (r.status == 0) return;  // the server has gone
        if (r.status == 200) {
          std::lock_guard lock(mutex);
          accepted.emplace_back(device, i);
        }
        ++answered;
      }
    });
  while (answered < 400) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  for (auto& w : writers) w.join();
  EXPECT_EQ(WaitProgram(pid), 0) << "the server did not stop cleanly";

  ASSERT_GE(accepted.size(), 400u);
  SqliteStore store(file, 1);
  int missing = 0;
  for (const auto& [device, balance] : accepted) {
    Balance stored = store.QueryBalance(device);  // an unknown device reads 0, 0
    if (stored.balance != balance || stored.unlocked != 10101) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << accepted.size() << " accepted uploads";
  EXPECT_EQ(store.Count().ledger, store.Count().balances);
}

TEST(ServerProcessTest, TwoInstancesOnOnePostgresqlLoseNoConcurrentWrite) {
  PostgresCluster cluster;
  ASSERT_EQ(cluster.error(), "");
  std::string url = cluster.Url("shared");
  vx::test::TempDir dir;
  int ports[2] = {FreePort(), FreePort()};
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) pids[i] = StartServer(ports[i], url, (dir / ("server" + std::to_string(i) + ".log")).string());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(WaitHealthy(ports[i])) << "instance " << i << " did not start";

  // Sixteen writers, eight per player, each on an episode of its own and the instances taken in
  // turn: a player's world totals are summed by eight transactions at once on both instances, so
  // they only add up if no instance sums behind the other's back.
  constexpr int kPlayers = 2, kEpisodes = 8, kLevels = 20, kWriters = kPlayers * kEpisodes;
  std::atomic<int> failures{0};
  std::barrier step(kWriters);  // every writer sends its next level at the same moment
  std::vector<std::thread> writers;
  for (int t = 0; t < kWriters; ++t)
    writers.emplace_back([&, t] {
      Http http(ports[(t / kPlayers) % 2]);
      std::string player = "p" + std::to_string(t % kPlayers);
      int episode = 1 + t / kPlayers;
      for (int level = 1; level <= kLevels; ++level) {
        int score = 100 * episode + level;
        step.arrive_and_wait();
        if (http.Post("/vdx/savelevelscoreinfo",
                      LevelScoreBody(player, 1, episode, level, score, 1 + level % 3, level, 1).dump()).status != 200)
          ++failures;
        if (http.Post("/vdx/savebalance", BalanceBody(player + "d" + std::to_string(episode), player, level, 10101)
                                              .dump()).status != 200)
          ++failures;
      }
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);

  std::unique_ptr<Store> store = Store::Open(url, 1);
  TableCounts n = store->Count();
  EXPECT_EQ(n.scores, kPlayers * (kEpisodes * kLevels + kEpisodes + 1));  // levels, episode totals, world total
  EXPECT_EQ(n.ledger, kWriters * kLevels);
  for (int p = 0; p < kPlayers; ++p) {
    std::string player = "p" + std::to_string(p);
    int64_t world_score = 0, world_stars = 0;
    for (int episode = 1; episode <= kEpisodes; ++episode) {
      int64_t score = 0, stars = 0;
      for (int level = 1; level <= kLevels; ++level) {
        EXPECT_EQ(store->QueryMyScore(player, {1, episode, level}).score, 100 * episode + level);
        score += 100 * episode + level;
        stars += 1 + level % 3;
      }
      EXPECT_EQ(store->QueryMyScore(player, {1, episode, 0}).score, score) << player << " episode " << episode;
      world_score += score;
      world_stars += stars;
    }
    LevelResult world = store->QueryMyScore(player, {1, 0, 0});
    EXPECT_EQ(world.score, world_score) << player;
    EXPECT_EQ(world.stars, world_stars / (kEpisodes * kLevels)) << player;
  }
  for (pid_t pid : pids) {
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitProgram(pid), 0);
  }
}

}  // namespace
}  // namespace vxs::test
