#include "server/http/game_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "server/api/game_api.h"
#include "server/http/access_log.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/social/social_provider.h"
#include "server/social/social_store.h"
#include "server/store/store.h"

// HTTP on Boost.Beast: a pool of threads runs every connection's reads and writes as events, so an
// idle keep-alive connection costs no thread and no polling (cpp-httplib, used before, gives each
// connection a thread that wakes every 11 ms while idle: with 500 clients the scheduler was the
// largest item of a profile). Handlers run on those threads and may wait for the database;
// `threads` sets how many requests are handled at once.

namespace vxs {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
constexpr const char* kJson = "application/json";

std::vector<std::string> RouteNames() {
  std::vector<std::string> names;
  for (std::string_view e : GameApi::Endpoints()) names.emplace_back(e);
  for (const char* e : {"ping", "config", "healthz", "metrics", "social"}) names.emplace_back(e);
  return names;
}

std::string ErrorJson(std::string_view message) { return nlohmann::json{{"error", message}}.dump(); }

}  // namespace

struct GameServer::Impl {
  ServerSettings settings;
  std::unique_ptr<Store> store;
  std::unique_ptr<GameApi> api;
  std::unique_ptr<SocialStore> social_store;  // only with the setting "social"
  std::unique_ptr<SocialProvider> social;
  Metrics metrics{RouteNames()};
  RateLimiter limiter;
  AccessLog access_log;
  asio::io_context io;
  tcp::acceptor acceptor{asio::make_strand(io)};  // its own strand: accepting and closing never overlap
  std::atomic<bool> stopping{false};

  class Session;
  std::mutex sessions_mutex;
  std::list<std::weak_ptr<Session>> sessions;

  explicit Impl(const ServerSettings& s)
      : settings(s), limiter(s.rate_limit, s.rate_burst), access_log(s.access_log) {}

  std::string RouteOf(std::string_view path) const {
    const std::string& base = settings.base_path;
    if (path.starts_with(base)) {
      std::string_view name = path.substr(base.size());
      for (std::string_view e : GameApi::Endpoints())
        if (e == name) return std::string(name);
      if (name == "ping") return "ping";
    }
    if (path == "/gamesconf/vdx.json") return "config";
    if (social && SocialProvider::Owns(path)) return "social";
    if (path == "/healthz") return "healthz";
    if (path == "/metrics") return "metrics";
    return "other";
  }

  // One request to one answer: the same routing, limits and bodies whatever carries them.
  void Answer(const std::string& client, http::verb method, std::string_view target, const std::string& body,
              int& status, std::string& content_type, std::string& answer, bool& retry_after) {
    std::string_view path = target.substr(0, target.find('?'));
    std::string route = RouteOf(path);
    content_type = kJson;
    retry_after = false;
    if (route != "healthz" && route != "metrics" && !limiter.Allow(client)) {
      metrics.RecordRateLimited();
      status = 429;
      retry_after = true;
      answer = ErrorJson("too many requests; slow down");
      return;
    }
    bool is_get = method == http::verb::get || method == http::verb::head;
    bool is_post = method == http::verb::post;
    auto wrong_method = [&] {
      status = 405;
      answer = ErrorJson("method not allowed");
    };
    status = 200;
    if (route == "ping") {
      if (!is_get) return wrong_method();
      answer = R"({"status":"ok"})";
    } else if (route == "config") {
      if (!is_get) return wrong_method();
      answer = nlohmann::json{{"gameUrl", settings.PublicUrl()}}.dump();
    } else if (route == "healthz") {
      if (!is_get) return wrong_method();
      bool healthy = store->IsHealthy();
      status = healthy ? 200 : 503;
      answer = healthy ? R"({"status":"ok"})" : R"({"status":"database unavailable"})";
    } else if (route == "metrics" && settings.metrics) {
      if (!is_get) return wrong_method();
      content_type = "text/plain; version=0.0.4";
      answer = metrics.Render();
    } else if (route != "other" && route != "metrics") {
      if (!is_post) return wrong_method();
      ApiAnswer a = api->Handle(route, body);
      status = a.status;
      answer = std::move(a.body);
    } else {
      status = 404;
      answer = ErrorJson("no such resource");
    }
  }

  void Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (!stopping && acceptor.is_open()) Accept();
        return;
      }
      socket.set_option(tcp::no_delay(true));
      auto session = std::make_shared<Session>(*this, std::move(socket));
      {
        std::lock_guard lock(sessions_mutex);
        std::erase_if(sessions, [](const std::weak_ptr<Session>& w) { return w.expired(); });
        sessions.push_back(session);
      }
      session->Start();
      if (!stopping) Accept();
    });
  }

  class Session : public std::enable_shared_from_this<Session> {
   public:
    Session(Impl& impl, tcp::socket socket) : impl_(impl), stream_(std::move(socket)) {
      beast::error_code ec;
      auto remote = stream_.socket().remote_endpoint(ec);
      remote_ = ec ? "" : remote.address().to_string();
    }
    void Start() {
      asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
    }
    // Closes a connection that waits for its next request (stop); one being answered finishes.
    void CloseIfIdle() {
      asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->idle_) {
          beast::error_code ec;
          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
          self->stream_.close();
        }
      });
    }

   private:
    void ReadHeader() {
      if (impl_.stopping) return Close();
      idle_ = true;
      parser_.emplace();
      parser_->header_limit(16 * 1024);
      parser_->body_limit(static_cast<uint64_t>(impl_.settings.body_limit));
      stream_.expires_after(std::chrono::seconds(std::max(1, impl_.settings.keep_alive_timeout)));
      http::async_read_header(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
      idle_ = false;
      start_ = Clock::now();
      // The parser refuses a declared length over the limit as soon as it has the header.
      if (ec == http::error::body_limit) return Reply(413, ErrorJson("the body is too large"), kJson, false, false);
      if (ec) return Close();
      auto& req = parser_->get();
      auto length = parser_->content_length();
      if (length && *length > static_cast<uint64_t>(impl_.settings.body_limit))
        return Reply(413, ErrorJson("the body is too large"), kJson, false, false);
      if (beast::iequals(req[http::field::expect], "100-continue")) {
        // curl asks before sending a large body (over 1 KiB in older versions) and would otherwise
        // wait a second.
        auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
        http::async_write(stream_, *cont, [self = shared_from_this(), cont](beast::error_code ec, size_t) {
          if (ec) return self->Close();
          self->ReadBody();
        });
        return;
      }
      ReadBody();
    }

    void ReadBody() {
      stream_.expires_after(std::chrono::seconds(5));
      http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec == http::error::body_limit) return self->Reply(413, ErrorJson("the body is too large"), kJson, false, false);
        if (ec) return self->Close();
        self->Handle();
      });
    }

    void Handle() {
      const auto& req = parser_->get();
      std::string client = remote_;
      if (impl_.settings.trust_proxy) {
        auto forwarded = req["X-Forwarded-For"];
        if (!forwarded.empty()) client = std::string(forwarded.substr(0, forwarded.find(',')));
      }
      int status = 200;
      std::string content_type, answer;
      bool retry_after = false;
      std::string_view target(req.target().data(), req.target().size());
      if (impl_.social && SocialProvider::Owns(target.substr(0, target.find('?')))) {
        if (!impl_.limiter.Allow(client)) {
          impl_.metrics.RecordRateLimited();
          return Reply(429, ErrorJson("too many requests; slow down"), kJson, req.keep_alive(), true);
        }
        SocialRequest social{std::string(req.method_string()), std::string(target), req.body(),
                             std::string(req[http::field::authorization]), std::string(req[http::field::cookie])};
        SocialAnswer a;
        try {
          a = impl_.social->Handle(social);
        } catch (const std::exception&) {
          a.status = 500;
          a.body = ErrorJson("internal error");
        }
        return Reply(a.status, std::move(a.body), a.content_type, req.keep_alive(), false, a.location, a.set_cookie);
      }
      try {
        impl_.Answer(client, req.method(), std::string_view(req.target().data(), req.target().size()), req.body(), status, content_type, answer, retry_after);
      } catch (const std::exception&) {
        status = 500;
        content_type = kJson;
        answer = ErrorJson("internal error");
      }
      Reply(status, std::move(answer), content_type, req.keep_alive(), retry_after);
    }

    void Reply(int status, std::string body, const std::string& content_type, bool keep_alive, bool retry_after,
               const std::string& location = {}, const std::string& set_cookie = {}) {
      const auto& req = parser_->get();
      auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), req.version());
      res->set(http::field::content_type, content_type);
      if (!location.empty()) res->set(http::field::location, location);
      if (!set_cookie.empty()) res->set(http::field::set_cookie, set_cookie);
      if (content_type.starts_with("text/html")) res->set(http::field::cache_control, "no-store");
      if (retry_after) res->set(http::field::retry_after, "1");
      res->body() = std::move(body);
      res->keep_alive(keep_alive && !impl_.stopping);
      res->prepare_payload();
      double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
      std::string target(req.target().data(), req.target().size());
      std::string path = target.substr(0, target.find('?'));
      std::string client = remote_;
      impl_.metrics.Record(impl_.RouteOf(path), status, seconds);
      impl_.access_log.Write(client, std::string(req.method_string().data(), req.method_string().size()), path, status, seconds, res->body().size());
      stream_.expires_after(std::chrono::seconds(5));
      http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, size_t) {
        if (ec) return self->Close();
        if (!res->keep_alive()) return self->Drain();
        self->ReadHeader();
      });
    }

    // After a last answer: stop sending, then read and drop what the client still sends (the rest
    // of a refused body) for a moment, so that closing does not reset the connection and destroy
    // the answer before the client has read it.
    void Drain() {
      beast::error_code ec;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      stream_.expires_after(std::chrono::seconds(2));
      drain_.resize(16 * 1024);
      stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > 4 * 1024 * 1024) return self->Close();
        self->Drain();
      });
    }

    void Close() {
      beast::error_code ec;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      stream_.close();
    }

    Impl& impl_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    Clock::time_point start_;
    bool idle_ = false;
    std::string drain_;
    size_t drained_ = 0;
  };
};

GameServer::GameServer(const ServerSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
  std::string database = settings.Database();
  if (database.starts_with("sqlite:") && settings.database.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
  }
  impl_->store = Store::Open(database, settings.db_pool);
  impl_->api = std::make_unique<GameApi>(*impl_->store, settings.signing_key,
                                         GameApi::Limits{settings.max_friends, settings.max_page});
  if (settings.social) {
    std::filesystem::path social_db(settings.SocialDatabase());
    std::error_code ec;
    if (social_db.has_parent_path()) std::filesystem::create_directories(social_db.parent_path(), ec);
    impl_->social_store = std::make_unique<SocialStore>(social_db.string());
  }
}

GameServer::~GameServer() = default;

int GameServer::Bind() {
  beast::error_code ec;
  auto address = asio::ip::make_address(impl_->settings.listen, ec);
  if (ec) return -1;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->settings.port));
  tcp::acceptor& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return -1;
  impl_->settings.port = a.local_endpoint().port();
  // The provider hands out addresses with the port actually bound (0 picks one).
  if (impl_->social_store)
    impl_->social = std::make_unique<SocialProvider>(
        *impl_->social_store, SocialProvider::Options{impl_->settings.social_app_id, impl_->settings.SocialPublicUrl(),
                                                      impl_->settings.social_token_lifetime});
  return impl_->settings.port;
}

void GameServer::Run() {
  if (impl_->stopping) return;
  impl_->Accept();
  int count = std::max(1, impl_->settings.threads);
  std::vector<std::thread> threads;
  for (int i = 1; i < count; ++i) threads.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& t : threads) t.join();
}

void GameServer::Stop() {
  // Stop accepting, let idle connections go; answers being made finish and close their
  // connection; Run returns when no work is left.
  if (impl_->stopping.exchange(true)) return;
  asio::post(impl_->acceptor.get_executor(), [impl = impl_.get()] {
    beast::error_code ec;
    impl->acceptor.close(ec);
    std::lock_guard lock(impl->sessions_mutex);
    for (auto& w : impl->sessions)
      if (auto s = w.lock()) s->CloseIfIdle();
  });
}

Store& GameServer::store() { return *impl_->store; }

}  // namespace vxs
