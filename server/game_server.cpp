/*
 * Puts the game's endpoints behind an HTTP server with rate limiting, metrics and an access log.
 * The constructor opens the store, builds the API on it and registers the routes; then Bind takes
 * the port and Run blocks serving until Stop is called from another thread. A request passes the
 * pre-routing handler, which stamps its start and applies the limit, then its route's handler, and
 * finally the logger, which records the outcome.
 */
#include "server/game_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <nlohmann/json.hpp>

#include "server/access_log.h"
#include "server/game_api.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/store.h"

namespace vxs {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kJson = "application/json";

// When the request on this thread started: set before routing, read when it is logged.
thread_local Clock::time_point request_start;

// The names given to the metrics up front. A new route needs its name here and in `RouteOf`.
std::vector<std::string> RouteNames() {
  std::vector<std::string> names;
  for (std::string_view e : GameApi::Endpoints()) names.emplace_back(e);
  for (const char* e : {"ping", "config", "healthz", "metrics"}) names.emplace_back(e);
  return names;
}

// Building the body through the JSON library escapes quotes and control characters in the message.
std::string ErrorJson(std::string_view message) { return nlohmann::json{{"error", message}}.dump(); }

}  // namespace

struct GameServer::Impl {
  ServerSettings settings;
  // Declaration order matters: members are destroyed in reverse, so the HTTP server goes before
  // the API its handlers use, and the API before the store it refers to.
  std::unique_ptr<Store> store;
  std::unique_ptr<GameApi> api;
  Metrics metrics{RouteNames()};
  RateLimiter limiter;
  AccessLog access_log;
  httplib::Server http;
  std::atomic<bool> stop_requested{false};
  std::atomic<bool> run_entered{false};
  std::atomic<bool> run_exited{false};
  int listen_socket = -1;

  explicit Impl(const ServerSettings& s)
      : settings(s), limiter(s.rate_limit, s.rate_burst), access_log(s.access_log) {}

  // The key for rate limiting and the name in the access log. Behind a trusted proxy it is the
  // first entry of the header: "client, proxy" gives "client", and without a comma the whole value
  // is taken.
  std::string Client(const httplib::Request& req) const {
    if (settings.trust_proxy && req.has_header("X-Forwarded-For")) {
      std::string forwarded = req.get_header_value("X-Forwarded-For");
      return forwarded.substr(0, forwarded.find(','));
    }
    return req.remote_addr;
  }

  // Maps a path to a fixed set of names, so that arbitrary paths from clients all count as
  // "other". With a base of "/api/", "/api/ping" becomes "ping".
  std::string RouteOf(const std::string& path) const {
    const std::string& base = settings.base_path;
    if (path.starts_with(base)) {
      std::string_view name(path.c_str() + base.size());
      for (std::string_view e : GameApi::Endpoints())
        if (e == name) return std::string(name);
      if (name == "ping") return "ping";
    }
    if (path == "/gamesconf/vdx.json") return "config";
    if (path == "/healthz") return "healthz";
    if (path == "/metrics") return "metrics";
    return "other";
  }

  void Routes() {
    // The base is joined to each name as it stands, so any slash between them has to be part of
    // it.
    const std::string& base = settings.base_path;
    for (std::string_view endpoint : GameApi::Endpoints()) {
      std::string name(endpoint);
      // `name` is captured by value because the handler outlives this loop iteration.
      http.Post(base + name, [this, name](const httplib::Request& req, httplib::Response& res) {
        ApiAnswer answer = api->Handle(name, req.body);
        res.status = answer.status;
        res.set_content(answer.body, kJson);
      });
    }
    http.Get(base + "ping", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"ok"})", kJson);
    });
    http.Get("/gamesconf/vdx.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(nlohmann::json{{"gameUrl", settings.PublicUrl()}}.dump(), kJson);
    });
    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
      bool healthy = store->IsHealthy();
      res.status = healthy ? 200 : 503;
      res.set_content(healthy ? R"({"status":"ok"})" : R"({"status":"database unavailable"})", kJson);
    });
    if (settings.metrics)
      http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(metrics.Render(), "text/plain; version=0.0.4");
      });

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      request_start = Clock::now();
      std::string route = RouteOf(req.path);
      // Probes and scrapes skip the limiter, so heavy traffic from the same address can't make the
      // server look down.
      if (route == "healthz" || route == "metrics") return httplib::Server::HandlerResponse::Unhandled;
      if (!limiter.Allow(Client(req))) {
        metrics.RecordRateLimited();
        res.status = 429;
        res.set_header("Retry-After", "1");
        res.set_content(ErrorJson("too many requests; slow down"), kJson);
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Answers the library makes itself (404, 405, 413, 400) get a JSON body too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // Answers with a body of their own, such as the API's errors and the 429 above, pass through
      // unchanged.
      if (!res.body.empty()) return;
      const char* message = res.status == 404   ? "no such resource"
                            : res.status == 413 ? "the body is too large"
                            : res.status == 405 ? "method not allowed"
                                                : "bad request";
      res.set_content(ErrorJson(message), kJson);
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      res.status = 500;
      res.set_content(ErrorJson("internal error"), kJson);
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      double seconds = std::chrono::duration<double>(Clock::now() - request_start).count();
      // A zero start means the pre-routing handler never ran for this request; without this the
      // duration would be counted from the clock's epoch. The reset below keeps the next request
      // on this thread from inheriting the old start.
      if (request_start == Clock::time_point{}) seconds = 0;
      metrics.Record(RouteOf(req.path), res.status, seconds);
      access_log.Write(Client(req), req.method, req.path, res.status, seconds, res.body.size());
      request_start = {};
    });
  }
};

GameServer::GameServer(const ServerSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
  std::string database = settings.Database();
  // Only the default database, with none configured, gets its directory created. A failure is
  // ignored here and left for opening the store.
  if (database.starts_with("sqlite:") && settings.database.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
  }
  impl_->store = Store::Open(database, settings.db_pool);
  // Only the first two limits come from the settings; the others keep their defaults.
  impl_->api = std::make_unique<GameApi>(*impl_->store, settings.signing_key,
                                         GameApi::Limits{settings.max_friends, settings.max_page});
  httplib::Server& http = impl_->http;
  int threads = settings.threads;
  // The library calls this later and owns the pool it returns, so `threads` is copied into the
  // lambda.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_payload_max_length(static_cast<size_t>(settings.body_limit));
  http.set_keep_alive_max_count(static_cast<size_t>(settings.keep_alive_max));
  http.set_keep_alive_timeout(settings.keep_alive_timeout);
  http.set_tcp_nodelay(true);
  // Remember the listening socket, to raise its backlog once it listens (below).
  http.set_socket_options([impl = impl_.get()](socket_t sock) {
    httplib::default_socket_options(sock);
    impl->listen_socket = sock;
  });
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  impl_->Routes();
}

// Defined here, where `Impl` is a complete type, as `unique_ptr` needs to delete it.
GameServer::~GameServer() = default;

int GameServer::Bind() {
  httplib::Server& http = impl_->http;
  int port = -1;
  // Port 0 lets the system choose; the port obtained is stored back so the settings name the real
  // one.
  if (impl_->settings.port == 0) {
    port = http.bind_to_any_port(impl_->settings.listen);
    if (port > 0) impl_->settings.port = port;
  } else if (http.bind_to_port(impl_->settings.listen, impl_->settings.port)) {
    port = impl_->settings.port;
  }
  // The library listens with a backlog of 5: hundreds of clients connecting at once would see
  // their connections dropped and retried a second later. Listening again only raises the backlog.
  if (port > 0 && impl_->listen_socket >= 0) ::listen(impl_->listen_socket, SOMAXCONN);
  return port > 0 ? port : -1;
}

// Sets `run_entered` before reading `stop_requested`, while Stop writes and reads them in the
// opposite order. Whatever the interleaving, at least one side sees the other, so a stop is never
// lost.
void GameServer::Run() {
  impl_->run_entered = true;
  if (!impl_->stop_requested) impl_->http.listen_after_bind();
  impl_->run_exited = true;
}

// A stop is permanent: the flag is never cleared, so a later Run returns at once. `run_exited`
// ends the wait below when the loop never started, for example because listening failed.
void GameServer::Stop() {
  impl_->stop_requested = true;
  if (!impl_->run_entered) return;  // Run will see the request and not start
  // The library ignores a stop before its loop runs: wait for the loop (or for Run to end).
  while (!impl_->http.is_running() && !impl_->run_exited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->http.stop();
}

Store& GameServer::store() { return *impl_->store; }

}  // namespace vxs
