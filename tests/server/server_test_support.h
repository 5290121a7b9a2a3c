#pragma once
// Shared pieces of the server tests: programs run as child processes, a throwaway PostgreSQL
// cluster, an in-process server on a free loopback port and a small HTTP client for it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "server/settings/server_settings.h"
#include "support/temp_dir.h"

namespace vxs {
class GameServer;
class Store;
}  // namespace vxs

namespace vxs::test {

/// The key the game's shipped settings hold.
inline constexpr std::string_view kKey = "bM3YNPw5K0VPVSAWfDB";

/// Runs a program (argv[0] a path) to its end with its output appended to `output`; its exit
/// status, or -1 when it did not start, was killed or ran longer than `timeout_s` (then killed).
int RunProgram(const std::vector<std::string>& argv, const std::string& output = "/dev/null", double timeout_s = 120);

/// A raw TCP connection to 127.0.0.1:`port` (for what a well-behaved client never sends); the
/// socket, or -1 when it did not connect. The caller closes it.
int ConnectLoopback(int port);

/// A PostgreSQL cluster of its own in a temporary folder, reached only through a Unix socket in
/// that folder (no TCP port, so none to race for), run as the "postgres" system user when we are
/// root (PostgreSQL refuses to run as root); removed at the end.
class PostgresCluster {
 public:
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;
  /// Empty when the cluster runs, otherwise what went wrong.
  const std::string& error() const { return error_; }
  /// Connection URI of a fresh database `name` (created on first call).
  std::string Url(const std::string& name = "vendrix");
  /// Stops the cluster and starts it again (every open connection is cut); false when it did not.
  bool Restart();
  /// Runs one SQL statement on database `name` ("postgres" for the cluster's own) as the superuser;
  /// false when psql failed.
  bool Sql(const std::string& name, const std::string& statement);

 private:
  std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
  std::string options_;  // the server's options for pg_ctl
  vx::test::TempDir dir_;
  std::string data_;
  std::string port_;  // names the socket file only
  bool as_postgres_ = false;
  bool started_ = false;
  std::string error_;
  std::vector<std::string> databases_;
};

/// One answer of the server.
struct Reply {
  int status = 0;  // 0: no answer (connection failed)
  std::string text;
  nlohmann::json body;  // the parsed text; discarded when not JSON
};

/// A keep-alive client of one server.
class Http {
 public:
  explicit Http(int port);
  ~Http();
  Reply Post(const std::string& path, const std::string& body);
  Reply Get(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A server in this process on a free port, serving from a background thread until destroyed.
class TestServer {
 public:
  /// `database`: a connection setting; settings not given are the test defaults (key kKey, no
  /// rate limit, no access log).
  explicit TestServer(const std::string& database, ServerSettings settings = Defaults());
  ~TestServer();
  static ServerSettings Defaults();
  int port() const { return port_; }
  Store& store();
  /// POST BASE/endpoint with the body written compactly, keys in the given order.
  Reply Call(const std::string& endpoint, const nlohmann::ordered_json& body);
  Http& http() { return *http_; }

 private:
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<Http> http_;
  int port_ = 0;
  struct Runner;
  std::unique_ptr<Runner> runner_;
};

/// The signature the game sends for `signed_text`.
std::string Sign(std::string_view signed_text, std::string_view key = kKey);

/// Signed bodies exactly as the game writes them.
nlohmann::ordered_json LevelScoreBody(const std::string& id, int world, int episode, int level, int score, int stars,
                                      int tries, int hits, std::string_view key = kKey);
/// "saveuserinfo" for `id` (named "Player ID", no e-mail): the server takes friends pages only then.
nlohmann::ordered_json UserBody(const std::string& id, std::string_view key = kKey);
nlohmann::ordered_json FriendsBody(const std::string& id, const std::vector<std::pair<std::string, std::string>>& friends,
                                   std::string_view key = kKey);
nlohmann::ordered_json HighestLevelBody(const std::string& id, int world, int episode, int level,
                                        std::string_view key = kKey);
nlohmann::ordered_json BalanceBody(const std::string& device, const std::string& user, int balance, int unlocked,
                                   std::string_view key = kKey);

}  // namespace vxs::test
