// The server program as an operator runs it: stopped by SIGTERM in the middle of a write burst,
// two instances sharing one PostgreSQL database under concurrent writes, two started together on
// a fresh SQLite file, and one out of file descriptors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/store/sqlite_store.h"
#include "server/store/store.h"
#include "server_test_support.h"
#include "support/child_process.h"
#include "support/server_process.h"

namespace vxs::test {
namespace {

using namespace std::chrono_literals;

// The server program on a port it picks itself, with its log in the fixture's folder.
vx::test::ServerProcess::Options ServerOn(const std::string& database) {
  return {.program = VENDRIX_SERVER_PROGRAM,
          .settings = {"--database", database, "--signing_key", std::string(kKey), "--threads", "32",
                       "--keep_alive_timeout", "1", "--catalogue", "20,20,20,20,20,20,20,20"}};
}

// Up to 200 tries with 25 ms between them, so about five seconds plus the time of the requests.
// While nothing listens yet, the request fails without a 200 and is simply repeated.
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
  vx::test::ServerProcess server(ServerOn("sqlite:" + file));
  ASSERT_TRUE(server.running()) << server.Log();
  const int port = server.port();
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
  // The burst is under way once 400 uploads are answered; a server that stops answering before
  // then fails the test instead of holding it.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (answered < 400 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  const bool under_way = answered >= 400;
  const int status = server.Stop(30);
  for (auto& w : writers) w.join();
  ASSERT_TRUE(under_way) << "only " << answered << " uploads answered in 60 s\n" << server.Log();
  EXPECT_EQ(status, 0) << "the server did not stop cleanly\n" << server.Log();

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
  vx::test::ServerProcess instances[2] = {vx::test::ServerProcess(ServerOn(url)), vx::test::ServerProcess(ServerOn(url))};
  int ports[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(instances[i].running()) << "instance " << i << " did not start\n" << instances[i].Log();
    ports[i] = instances[i].port();
    ASSERT_TRUE(WaitHealthy(ports[i])) << "instance " << i << " did not start";
  }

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
        int score = 1000 * episode + level;  // 1000 a hit at least: each result counts one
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
        EXPECT_EQ(store->QueryMyScore(player, {1, episode, level}).score, 1000 * episode + level);
        score += 1000 * episode + level;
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
  for (vx::test::ServerProcess& instance : instances) EXPECT_EQ(instance.Stop(), 0) << instance.Log();
}

// The server program as a plain child (a wrapper such as prlimit in front), on a port it picks.
struct RawServer {
  RawServer(std::vector<std::string> argv, const std::filesystem::path& log,
            std::vector<std::pair<std::string, std::string>> env = {})
      : process({.argv = std::move(argv), .set_env = std::move(env), .unset_env = {"VENDRIX_SERVER_*"}, .log = log}) {}
  // The port, once it says it listens (0 when it did not within 30 s).
  int WaitListening() {
    if (auto rest = process.WaitForLog("vendrix-server: listening on 127.0.0.1:", 30)) port = std::atoi(rest->c_str());
    return port;
  }
  vx::test::ChildProcess process;
  int port = 0;
};

std::vector<std::string> ServerArgs(const std::string& database, const std::filesystem::path& data) {
  return {VENDRIX_SERVER_PROGRAM, "--database", database, "--signing_key", std::string(kKey), "--data_dir", data.string(),
          "--listen", "127.0.0.1", "--port", "0", "--rate_limit", "0", "--access_log", "off"};
}

// Two servers started at the same moment on a fresh SQLite file: both migrate (one waits for the
// other's lock) and serve, every time.
TEST(ServerProcessTest, TwoServersStartedTogetherOnAFreshSqliteFileBothServe) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    vx::test::TempDir dir;
    const std::string database = "sqlite:" + (dir / "fresh.sqlite").string();
    RawServer first(ServerArgs(database, dir.path()), dir / "first.log");
    RawServer second(ServerArgs(database, dir.path()), dir / "second.log");
    EXPECT_GT(first.WaitListening(), 0) << first.process.Log();
    EXPECT_GT(second.WaitListening(), 0) << second.process.Log();
    for (RawServer* s : {&first, &second}) {
      if (s->port == 0) continue;
      EXPECT_EQ(Http(s->port).Post("/vdx/savebalance", BalanceBody("dev", "", round, 10101).dump()).status, 200);
    }
  }
}

// Seconds of CPU the process has used (user and system), from /proc.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Out of file descriptors, a listening socket stays readable: accepting again at once spun a core.
// The server waits between tries, says so at most once a second, and serves again once clients go.
TEST(ServerProcessTest, OutOfFileDescriptorsTheServerWaitsInsteadOfSpinning) {
  vx::test::TempDir dir;
  std::vector<std::string> argv = {"/usr/bin/prlimit", "--nofile=48:48"};
  for (const std::string& a : ServerArgs("sqlite:" + (dir / "s.sqlite").string(), dir.path())) argv.push_back(a);
  for (const char* a : {"--threads", "2", "--db_pool", "2"}) argv.push_back(a);
  // Out of descriptors, the undefined-behaviour checker cannot read a vtable it has not met yet
  // (it probes memory through a pipe) and takes the error category's for a broken object: the
  // first message of an error code then stopped the server. That false report is set aside here.
  const std::filesystem::path suppressions = dir / "ubsan.supp";
  std::ofstream(suppressions) << "vptr_check:boost/system/error_code.hpp\n";
  const char* ubsan = std::getenv("UBSAN_OPTIONS");
  RawServer server(argv, dir / "server.log",
                   {{"UBSAN_OPTIONS", std::string(ubsan ? ubsan : "") + ":suppressions=" + suppressions.string()}});
  ASSERT_GT(server.WaitListening(), 0) << server.process.Log();
  ASSERT_EQ(Http(server.port).Get("/vdx/ping").status, 200);
  // More connections than the limit leaves room for; they stay open.
  std::vector<int> clients;
  for (int i = 0; i < 60; ++i) {
    if (const int fd = ConnectLoopback(server.port); fd >= 0) clients.push_back(fd);
  }
  std::this_thread::sleep_for(300ms);
  const double before = CpuSeconds(server.process.pid());
  std::this_thread::sleep_for(1500ms);
  const double used = CpuSeconds(server.process.pid()) - before;
  EXPECT_LT(used, 0.5) << "the server spun " << used << " s of CPU in 1.5 s";
  const std::string log = server.process.Log();
  size_t warnings = 0;
  for (size_t at = log.find("out of file descriptors"); at != std::string::npos; at = log.find("out of file descriptors", at + 1))
    ++warnings;
  EXPECT_GE(warnings, 1u) << log;
  EXPECT_LE(warnings, 4u) << "at most one a second";
  for (int fd : clients) close(fd);
  bool answered = false;
  for (int i = 0; i < 100 && !answered; ++i) {
    answered = Http(server.port).Get("/vdx/ping").status == 200;
    if (!answered) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(answered) << "it serves again once the clients went\n" << server.process.Log();
}

}  // namespace
}  // namespace vxs::test
