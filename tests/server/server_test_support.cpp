/*
 * Starts and stops the servers that the tests talk to, and builds the signed JSON they send. Each
 * PostgreSQL command goes through AsOwner and then RunProgram, so one user owns the cluster's data
 * and processes; a constructor that fails leaves its reason in error_ and nothing for the
 * destructor to stop. TestServer binds before its thread starts, so the port is known once it is
 * constructed. Http turns each outcome into a Reply, also when no answer came. The body builders
 * join field values without separators, in a fixed order that the receiver has to repeat to get
 * the same hash.
 */
#include "server_test_support.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <filesystem>
#include <thread>

#include "server/api/request_signature.h"
#include "server/http/game_server.h"
#include "server/store/store.h"
#include "support/child_process.h"

namespace vxs::test {
namespace {

// Debian keeps initdb and pg_ctl in this versioned folder outside the usual PATH, so they are
// called by full path.
constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin/";

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::string& output, double timeout_s) {
  vx::test::ChildProcess program({.argv = argv, .log = output});
  return program.Started() ? program.Wait(timeout_s) : -1;
}

PostgresCluster::PostgresCluster() {
  if (!std::filesystem::exists(std::string(kPgBin) + "initdb")) {
    error_ = std::string("PostgreSQL is not installed (no ") + kPgBin + "initdb); run scripts/install-deps";
    return;
  }
  data_ = (dir_.path() / "data").string();
  as_postgres_ = geteuid() == 0;
  if (as_postgres_) {
    passwd* pw = getpwnam("postgres");
    if (!pw) {
      error_ = "running as root and there is no postgres system user";
      return;
    }
    // The folder must change hands before initdb runs, because initdb creates the data folder
    // inside it and the server later puts its socket there.
    if (chown(dir_.path().c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      error_ = "cannot hand the cluster folder to the postgres user";
      return;
    }
  }
  std::string log = (dir_.path() / "setup.log").string();
  // With "trust" the tests connect without a password.
  if (RunProgram(AsOwner({std::string(kPgBin) + "initdb", "-D", data_, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                          "--no-sync"}),
                 log) != 0) {
    error_ = "initdb failed; see " + log;
    return;
  }
  // No TCP listener at all (listen_addresses empty): the socket in the cluster's own folder is the
  // only way in. The port only names that socket file; fsync off: a throwaway cluster, the tests
  // check transactions, not the disk.
  port_ = std::to_string(5432 + getpid() % 20000);
  // The port lies between 5432 and 25431: process 41234 gets 5432 + 1234 = 6666. The options are
  // kept in a member so that Restart brings the server back on the same socket.
  options_ = "-p " + port_ + " -k " + dir_.path().string() + " -c listen_addresses='' -c fsync=off -c max_connections=200";
  // With -w pg_ctl returns only once the server takes connections or 30 seconds have passed, so
  // callers can connect straight away.
  started_ = RunProgram(AsOwner({std::string(kPgBin) + "pg_ctl", "-D", data_, "-w", "-t", "30", "-l",
                                 (dir_.path() / "server.log").string(), "-o", options_, "start"}),
                        log) == 0;
  if (!started_) error_ = "pg_ctl start failed; see " + log + " and " + (dir_.path() / "server.log").string();
}

// Immediate mode skips the final checkpoint, as the data is about to go. The folder is a member
// and is removed after this body, when the server no longer uses it.
PostgresCluster::~PostgresCluster() {
  if (started_)
    RunProgram(AsOwner({std::string(kPgBin) + "pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}), "/dev/null");
}

// Fast mode rolls back open transactions and disconnects clients instead of waiting for them to
// leave.
bool PostgresCluster::Restart() {
  if (!started_) return false;
  return RunProgram(AsOwner({std::string(kPgBin) + "pg_ctl", "-D", data_, "-w", "-t", "30", "-m", "fast", "-l",
                             (dir_.path() / "server.log").string(), "-o", options_, "restart"}),
                    (dir_.path() / "setup.log").string()) == 0;
}

// psql takes a host that starts with a slash as a socket folder. ON_ERROR_STOP makes a failed
// statement show in the exit status, which is all that is looked at.
bool PostgresCluster::Sql(const std::string& name, const std::string& statement) {
  return RunProgram(AsOwner({"/usr/bin/psql", "-h", dir_.path().string(), "-p", port_, "-U", "postgres", "-d", name,
                             "-v", "ON_ERROR_STOP=1", "-c", statement}),
                    (dir_.path() / "setup.log").string()) == 0;
}

// The "--" ends runuser's own options; what follows, such as -D, belongs to the wrapped program.
std::vector<std::string> PostgresCluster::AsOwner(std::vector<std::string> argv) const {
  if (!as_postgres_) return argv;
  std::vector<std::string> wrapped = {"/usr/sbin/runuser", "-u", "postgres", "--"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

// databases_ remembers the names, so asking again for the same one gives the same URI without a
// second createdb. The URI's host part is empty and the socket folder travels as a parameter.
std::string PostgresCluster::Url(const std::string& name) {
  if (std::find(databases_.begin(), databases_.end(), name) == databases_.end()) {
    RunProgram(AsOwner({std::string(kPgBin) + "createdb", "-h", dir_.path().string(), "-p", port_, "-U", "postgres",
                        name}),
               (dir_.path() / "setup.log").string());
    databases_.push_back(name);
  }
  return "postgresql://postgres@/" + name + "?host=" + dir_.path().string() + "&port=" + port_;
}

// Small requests leave at once instead of being gathered, and an answer that takes over 10 seconds
// counts as none.
struct Http::Impl {
  explicit Impl(int port) : client("127.0.0.1", port) {
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10, 0);
  }
  httplib::Client client;
};

Http::Http(int port) : impl_(std::make_unique<Impl>(port)) {}
Http::~Http() = default;

namespace {
Reply ToReply(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.text = result->body;
  reply.body = nlohmann::json::parse(reply.text, nullptr, false);
  return reply;
}
}  // namespace

Reply Http::Post(const std::string& path, const std::string& body) {
  return ToReply(impl_->client.Post(path.c_str(), body, "application/json"));
}

Reply Http::Get(const std::string& path) { return ToReply(impl_->client.Get(path.c_str())); }

struct TestServer::Runner {
  std::thread thread;
};

// Tests send bursts from one address, so the rate limit is off.
ServerSettings TestServer::Defaults() {
  ServerSettings s;
  s.port = 0;
  s.signing_key = std::string(kKey);
  s.rate_limit = 0;
  s.access_log = "off";
  s.threads = 16;
  s.db_pool = 4;
  return s;
}

// The database and port passed in settings are overwritten: port 0 lets the system choose, so
// servers do not collide. When binding fails no thread is started.
TestServer::TestServer(const std::string& database, ServerSettings settings) : runner_(std::make_unique<Runner>()) {
  settings.database = database;
  settings.port = 0;
  server_ = std::make_unique<GameServer>(settings);
  port_ = server_->Bind();
  if (port_ > 0) runner_->thread = std::thread([this] { server_->Run(); });
  http_ = std::make_unique<Http>(port_);
}

// The order matters: the client's kept-alive connection closes first, Stop then ends Run, and the
// thread is joined while the server it uses still exists. Destroying a thread that is still
// joinable would end the process.
TestServer::~TestServer() {
  http_.reset();
  server_->Stop();
  if (runner_->thread.joinable()) runner_->thread.join();
}

Store& TestServer::store() { return server_->store(); }

Reply TestServer::Call(const std::string& endpoint, const nlohmann::ordered_json& body) {
  return http_->Post("/vdx/" + endpoint, body.dump());
}

std::string Sign(std::string_view signed_text, std::string_view key) {
  return RequestSignature::Compute(key, signed_text);
}

// For id "p0" and the values 1, 2, 3, 2003, 1, 3, 1 the signed text is "p01232003131".
nlohmann::ordered_json LevelScoreBody(const std::string& id, int world, int episode, int level, int score, int stars,
                                      int tries, int hits, std::string_view key) {
  std::string text = id + std::to_string(world) + std::to_string(episode) + std::to_string(level) +
                     std::to_string(score) + std::to_string(stars) + std::to_string(tries) + std::to_string(hits);
  return {{"id", id},       {"world", world}, {"episode", episode}, {"level", level},        {"score", score},
          {"stars", stars}, {"tries", tries}, {"hits", hits},       {"hash", Sign(text, key)}};
}

// The e-mail is sent but is not part of the signed text.
nlohmann::ordered_json UserBody(const std::string& id, std::string_view key) {
  const std::string name = "Player " + id;
  return {{"id", id}, {"name", name}, {"email", ""}, {"hash", Sign(id + name, key)}};
}

// The friends travel as a string that holds JSON, and the hash covers exactly that string without
// the id. Changing its spacing or key order changes the hash. No friends gives "[]".
nlohmann::ordered_json FriendsBody(const std::string& id, const std::vector<std::pair<std::string, std::string>>& friends,
                                   std::string_view key) {
  std::string text = "[";
  for (size_t i = 0; i < friends.size(); ++i) {
    if (i) text += ",";
    text += nlohmann::ordered_json{{"id", friends[i].first}, {"name", friends[i].second}}.dump();
  }
  text += "]";
  return {{"id", id}, {"friends", text}, {"hash", Sign(text, key)}};
}

nlohmann::ordered_json HighestLevelBody(const std::string& id, int world, int episode, int level,
                                        std::string_view key) {
  std::string text = id + std::to_string(world) + std::to_string(episode) + std::to_string(level);
  return {{"id", id}, {"world", world}, {"episode", episode}, {"level", level}, {"hash", Sign(text, key)}};
}

// An empty user adds nothing to the signed text: "dev", "", 5 and 10101 give "dev510101".
nlohmann::ordered_json BalanceBody(const std::string& device, const std::string& user, int balance, int unlocked,
                                   std::string_view key) {
  std::string text = device + user + std::to_string(balance) + std::to_string(unlocked);
  return {{"id", device}, {"userId", user}, {"balance", balance}, {"unlocked", unlocked}, {"hash", Sign(text, key)}};
}

// Close-on-exec keeps the socket out of child processes, where a copy would hold the connection
// open after the caller closed it.
int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  close(fd);
  return -1;
}

}  // namespace vxs::test
