// The tests own their servers: with a server on the shipped default address that answers every
// request (as the game server of scripts/play or scripts/serve would), the offline start test
// and the kill trial's short run still pass, and that server receives nothing.
//
// The address comes from the shipped settings. The test runs itself again in a private network
// namespace (unshare), where the port is free whatever this machine runs and where no other program
// can send it anything. Where the machine gives no namespace, it binds the port on the machine's
// own loopback and counts only the requests of its own processes (the owner of each connection is
// looked up in /proc: other programs of a shared machine may talk to the port too); where a program
// of the machine holds the port (a game server a developer runs), the two runs are checked next to
// it, which then cannot be watched (the test says so in its output).
#include <gtest/gtest.h>
#include <httplib.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/game_program.h"
#include "support/local_http_server.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

constexpr const char* kInPrivateNetwork = "VENDRIX_TEST_IN_PRIVATE_NETWORK";

// The loopback ports of every server address in the shipped settings.
std::set<int> ShippedLoopbackPorts() {
  std::ifstream in(std::string(VENDRIX_ASSETS_DIR) + "/Settings/settings.json");
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  std::set<int> ports;
  for (const char* key : {"game_server_url", "config_host", "social_graph_url", "social_dialog_url"}) {
    const std::string url = settings.is_object() ? settings.value(key, "") : "";
    const std::string prefix = "http://127.0.0.1:";
    if (url.starts_with(prefix)) ports.insert(std::atoi(url.c_str() + prefix.size()));
  }
  return ports;
}

// The process that owns the loopback connection from `local_port` to `server_port`; 0 when none.
pid_t ConnectionOwner(int local_port, int server_port) {
  std::ifstream tcp("/proc/net/tcp");
  std::string line, inode;
  char want_local[16], want_remote[16];
  std::snprintf(want_local, sizeof want_local, "0100007F:%04X", local_port);
  std::snprintf(want_remote, sizeof want_remote, "0100007F:%04X", server_port);
  while (inode.empty() && std::getline(tcp, line)) {
    std::istringstream words(line);
    std::string slot, local, remote, skip;
    words >> slot >> local >> remote;
    for (int i = 0; i < 6; ++i) words >> skip;
    if (local == want_local && remote == want_remote) words >> inode;
  }
  if (inode.empty()) return 0;
  const std::string target = "socket:[" + inode + "]";
  std::error_code ec;
  for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fd_error;
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fd_error)) {
      std::error_code link_error;
      if (std::filesystem::read_symlink(fd.path(), link_error).string() == target) return std::atoi(name.c_str());
    }
  }
  return 0;
}

// True when `pid` is this process or one it started (children, grandchildren...).
bool OfThisTest(pid_t pid) {
  for (int hops = 0; pid > 1 && hops < 64; ++hops) {
    if (pid == getpid()) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');  // the name may hold spaces and parentheses
    if (end == std::string::npos) return false;
    std::istringstream rest(text.substr(end + 1));
    std::string state;
    rest >> state >> pid;
  }
  return false;
}

// Servers on those ports that answer every request with 200 "{}" and keep what they received.
class AnsweringListeners {
 public:
  bool Start(const std::set<int>& ports) {
    for (int port : ports) {
      auto& server = servers_.emplace_back(std::make_unique<LocalHttpServer>());
      auto record = [this, port](const httplib::Request& request, httplib::Response& response) {
        // The client waits for this answer, so its connection is still there to be looked up.
        const bool ours = OfThisTest(ConnectionOwner(request.remote_port, port));
        std::lock_guard lock(mutex_);
        (ours ? received_ : others_).push_back(request.method + " 127.0.0.1:" + std::to_string(port) + request.target);
        response.set_content("{}", "application/json");
      };
      server->routes().set_keep_alive_max_count(1);
      for (auto add : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put, &httplib::Server::Delete})
        (server->routes().*add)(".*", record);
      if (!server->Start(port)) return false;
    }
    return true;
  }
  void Stop() {
    for (auto& server : servers_) server->Stop();
  }
  /// What the processes of this test sent.
  std::vector<std::string> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  /// What other programs of the machine sent.
  size_t FromOthers() {
    std::lock_guard lock(mutex_);
    return others_.size();
  }

 private:
  std::vector<std::unique_ptr<LocalHttpServer>> servers_;
  std::mutex mutex_;
  std::vector<std::string> received_, others_;
};

// Runs a program of the suite to its end (at most 240 s); "" when it passed, else what it wrote.
std::string Passes(const TempDir& dir, const std::string& name, ChildProcess::Options options) {
  options.log = dir / (name + ".log");
  ChildProcess run(std::move(options));
  const int status = run.Wait(240);
  return status == 0 ? "" : name + " ended with " + run.Ending() + ":\n" + run.Log();
}

// The offline start test and the kill trial's short run, as the suite runs them.
void RunTheTwo(const TempDir& dir) {
  const std::string flow = Passes(dir, "flow", {.argv = {VENDRIX_FLOW_TESTS,
                                                         "--gtest_filter=FlowConsoleTest.OfflineStartThenTheBalanceSurvivesARestart"}});
  EXPECT_EQ(flow, "");
  const std::string kill = Passes(dir, "kill-trial", {.argv = {VENDRIX_KILL_TRIAL, "--game", VENDRIX_GAME_PROGRAM,
                                                               "--trials", "3", "--seed", "11",
                                                               "--work", (dir / "kill-trial").string()},
                                                      .set_env = {{"VENDRIX_GENERATED_ASSETS", VENDRIX_GENERATED_ASSETS}},
                                                      .unset_env = {"VENDRIX_ASSETS"}});
  EXPECT_EQ(kill, "");
}

// A fresh network namespace starts with its loopback device down.
bool BringUpLoopback() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return up;
}

// The words that give a program a private network namespace here, or none.
std::vector<std::string> PrivateNetwork(const TempDir& dir) {
  for (std::vector<std::string> words : {std::vector<std::string>{"/usr/bin/unshare", "--net"},
                                         std::vector<std::string>{"/usr/bin/unshare", "--user", "--map-root-user", "--net"}}) {
    std::vector<std::string> probe = words;
    probe.push_back("/bin/true");
    if (ChildProcess({.argv = probe, .log = dir / "unshare.log"}).Wait(30) == 0) return words;
  }
  return {};
}

TEST(ShippedAddressTest, AServerOnTheShippedAddressReceivesNothingFromTheOfflineStartAndTheKillTrial) {
  const std::set<int> ports = ShippedLoopbackPorts();
  ASSERT_FALSE(ports.empty()) << "the shipped settings name no loopback server";
  TempDir dir;
  const bool inside = std::getenv(kInPrivateNetwork) != nullptr;
  if (inside) {
    ASSERT_TRUE(BringUpLoopback()) << "the private network's loopback device stays down";
  }

  // First choice: the same test in a network of its own.
  if (!inside) {
    if (const std::vector<std::string> unshare = PrivateNetwork(dir); !unshare.empty()) {
      const char* self = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::vector<std::string> argv = unshare;
      argv.insert(argv.end(), {"--", std::filesystem::read_symlink("/proc/self/exe").string(),
                               std::string("--gtest_filter=ShippedAddressTest.") + self});
      ChildProcess again({.argv = argv, .set_env = {{kInPrivateNetwork, "1"}}, .log = dir / "private-network.log"});
      const int status = again.Wait(600);
      const std::string log = again.Log();
      EXPECT_EQ(status, 0) << log;
      EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
      return;
    }
  }

  AnsweringListeners listeners;
  if (listeners.Start(ports)) {
    RunTheTwo(dir);
    listeners.Stop();
    const std::vector<std::string> received = listeners.Received();
    EXPECT_TRUE(received.empty()) << received.size() << " requests of this test reached the shipped address, the first: "
                                  << received.front();
    if (listeners.FromOthers() > 0)
      std::cout << listeners.FromOthers() << " requests of other programs of this machine reached the shipped address\n";
    return;
  }
  ASSERT_FALSE(inside) << "the shipped port is taken even in a private network";
  // No namespace, and the port is held: the two must still pass next to that program, but what it
  // receives cannot be seen.
  RunTheTwo(dir);
  const std::string note = "the shipped port is held by another program and this machine gives no private network "
                           "namespace: the two runs passed next to it, what it received could not be watched";
  ::testing::Test::RecordProperty("unwatched", note);
  std::cout << note << "\n";
}

// The other half of the promise: a game given the test's own server talks to that one.
TEST(ShippedAddressTest, AGameGivenTheTestsOwnServerReachesIt) {
  ServerProcess server({.program = VENDRIX_SERVER_PROGRAM,
                        .settings = {"--config", std::string(VENDRIX_SOURCE_DIR) + "/server/vendrix-server.json"}});
  ASSERT_TRUE(server.running()) << server.Log();
  ASSERT_NE(server.port(), 8470);
  GameProgram game({.program = VENDRIX_GAME_PROGRAM, .server = server.Root()});
  ASSERT_EQ(game.Ask("advance 8")["ok"], true) << game.Log();
  // The game's frames run faster than real time: on a loaded machine the server's answers may
  // come after the start-up's bypass, and the verdict with the bypass's own ping. Frames go on
  // until it comes (at most 30 s of real time).
  nlohmann::json state = game.Ask("state");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (state["server_available"] != true && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(game.Ask("advance 0.1")["ok"], true) << game.Log();
    state = game.Ask("state");
  }
  EXPECT_EQ(state["server_available"], true) << state.dump() << "\n" << game.Log();
  EXPECT_EQ(game.Ask("quit")["ok"], true);
  EXPECT_EQ(game.Finish(), 0) << game.Log();
}

}  // namespace
}  // namespace vx::test
