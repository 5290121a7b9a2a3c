#include "server/http/game_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "server/api/game_api.h"
#include "server/http/access_log.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/http/web_root.h"
#include "server/social/social_provider.h"
#include "server/social/social_store.h"
#include "server/store/store.h"

// HTTP on Boost.Beast: a pool of threads runs every connection's reads and writes as events, so an
// idle keep-alive connection costs no thread and no polling (cpp-httplib, used before, gives each
// connection a thread that wakes every 11 ms while idle: with 500 clients the scheduler was the
// largest item of a profile). Handlers run on those threads and may wait for the database;
// `threads` sets how many requests are handled at once.
// Each thread runs an event loop of its own, and a connection stays on the loop it was accepted
// into: its read, its handler and its write run on one thread with no hand-over. With one loop
// shared by every thread, each event woke another thread to run it (21 context switches a request
// at 10 requests a second per client, against 4 under full load), and a write cost twice the CPU.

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
  for (const char* e : {"ping", "config", "healthz", "metrics", "social", "play"}) names.emplace_back(e);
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
  std::unique_ptr<WebRoot> web;  // only with the setting "web_root"
  Metrics metrics{RouteNames()};
  RateLimiter limiter;
  AccessLog access_log;
  asio::io_context io;  // the acceptor's loop, run by the thread that calls Run
  tcp::acceptor acceptor{asio::make_strand(io)};  // its own strand: accepting and closing never overlap
  // The connections' loops, one thread each, kept running while the server serves.
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  size_t next_loop = 0;
  std::atomic<bool> stopping{false};

  class Session;
  std::mutex sessions_mutex;
  std::list<std::weak_ptr<Session>> sessions;

  explicit Impl(const ServerSettings& s)
      : settings(s), limiter(s.rate_limit, s.rate_burst), access_log(s.access_log) {
    for (int i = 0; i < std::max(1, s.threads); ++i) {
      loops.push_back(std::make_unique<asio::io_context>(1));
      keep_running.push_back(asio::make_work_guard(*loops.back()));
    }
  }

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
    if (web && WebRoot::Owns(path)) return "play";
    if (path == "/healthz") return "healthz";
    if (path == "/metrics") return "metrics";
    return "other";
  }

  // One request to one answer: the same routing, limits and bodies whatever carries them.
  void Answer(const std::string& client, http::verb method, std::string_view target, const std::string& body,
              std::string_view host, int& status, std::string& content_type, std::string& answer, bool& retry_after) {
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
      answer = nlohmann::json{{"gameUrl", settings.PublicUrlFor(host)}}.dump();
    } else if (route == "healthz") {
      if (!is_get) return wrong_method();
      // Answering is not enough: a full disk answers every read and fails every write.
      bool answers = store->IsHealthy();
      bool writable = api->IsStorageWritable();
      status = answers && writable ? 200 : 503;
      answer = !answers     ? R"({"status":"database unavailable"})"
               : !writable ? R"({"status":"storage not writable: the last write failed"})"
                           : R"({"status":"ok"})";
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

  // Out of file descriptors the listening socket stays readable, so accepting again at once would
  // spin a core: wait a moment (the clients that leave give descriptors back) and say so once a
  // second at most.
  asio::steady_timer accept_pause{acceptor.get_executor()};
  Clock::time_point last_descriptor_warning{};
  void AcceptLater(const beast::error_code& ec) {
    const Clock::time_point now = Clock::now();
    if (now - last_descriptor_warning >= std::chrono::seconds(1)) {
      last_descriptor_warning = now;
      std::fprintf(stderr, "vendrix-server: cannot accept connections (%s): out of file descriptors; raise the "
                   "limit (LimitNOFILE) or lower the clients; trying again\n", ec.message().c_str());
    }
    accept_pause.expires_after(std::chrono::milliseconds(50));
    accept_pause.async_wait([this](beast::error_code) {
      if (!stopping && acceptor.is_open()) Accept();
    });
  }

  void Accept() {
    asio::io_context& loop = *loops[next_loop++ % loops.size()];  // only the acceptor's strand counts
    acceptor.async_accept(asio::make_strand(loop), [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::no_descriptors || ec.value() == ENFILE || ec == asio::error::no_buffer_space ||
          ec == asio::error::no_memory) {
        if (!stopping && acceptor.is_open()) AcceptLater(ec);
        return;
      }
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
      client_.clear();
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
      if (ec) {
        // A client that went away between requests is the usual end of a connection; anything else
        // ends one without an answer, and the log says why.
        const bool begun = buffer_.size() > 0;
        if (ec == beast::error::timeout)
        {
          // An idle keep-alive connection closed after its answers is the usual end; one that never
          // sent a whole request (half-open, or too slow) is a drop.
          if (begun || requests_ == 0)
            impl_.access_log.Dropped(remote_, begun ? "timeout while reading a request's header"
                                                    : "idle timeout before any request");
        }
        else if (ec == http::error::header_limit)
          impl_.access_log.Dropped(remote_, "request header over 16 KB");
        else if (ec != http::error::end_of_stream && ec != asio::error::eof && ec != asio::error::connection_reset &&
                 ec != asio::error::operation_aborted)
          impl_.access_log.Dropped(remote_, "unreadable request (" + ec.message() + ")");
        else if (begun)
          impl_.access_log.Dropped(remote_, "connection closed in the middle of a request's header");
        return Close();
      }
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
        if (ec) {
          self->impl_.access_log.Dropped(self->remote_, ec == beast::error::timeout ? "timeout while reading a request's body"
                                                                                    : "request body cut short (" + ec.message() + ")");
          return self->Close();
        }
        self->Handle();
      });
    }

    void Handle() {
      const auto& req = parser_->get();
      ++requests_;
      const auto forwarded = req["X-Forwarded-For"];
      client_ = ClientAddress(std::string_view(forwarded.data(), forwarded.size()));
      const std::string& client = client_;
      int status = 200;
      std::string content_type, answer;
      bool retry_after = false;
      std::string_view target(req.target().data(), req.target().size());
      std::string_view path = target.substr(0, target.find('?'));
      if (impl_.web && WebRoot::Owns(path)) {
        if (!impl_.limiter.Allow(client)) {
          impl_.metrics.RecordRateLimited();
          return Reply(429, ErrorJson("too many requests; slow down"), kJson, req.keep_alive(), true);
        }
        WebRoot::Answer a = impl_.web->Serve(std::string_view(req.method_string().data(), req.method_string().size()), path,
                                             std::string(req[http::field::accept_encoding]),
                                             std::string(req[http::field::if_none_match]));
        return Reply(a.status, std::move(a.body), a.content_type, req.keep_alive(), false, {}, {}, a.headers);
      }
      if (impl_.social && SocialProvider::Owns(path)) {
        if (!impl_.limiter.Allow(client)) {
          impl_.metrics.RecordRateLimited();
          return Reply(429, ErrorJson("too many requests; slow down"), kJson, req.keep_alive(), true);
        }
        SocialRequest social{std::string(req.method_string()), std::string(target), req.body(),
                             std::string(req[http::field::authorization]), std::string(req[http::field::cookie]),
                             std::string(req[http::field::host])};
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
        impl_.Answer(client, req.method(), std::string_view(req.target().data(), req.target().size()), req.body(),
                     std::string(req[http::field::host]), status, content_type, answer, retry_after);
      } catch (const std::exception&) {
        status = 500;
        content_type = kJson;
        answer = ErrorJson("internal error");
      }
      Reply(status, std::move(answer), content_type, req.keep_alive(), retry_after);
    }

    void Reply(int status, std::string body, const std::string& content_type, bool keep_alive, bool retry_after,
               const std::string& location = {}, const std::string& set_cookie = {},
               const std::vector<std::pair<std::string, std::string>>& headers = {}) {
      const auto& req = parser_->get();
      auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), req.version());
      res->set(http::field::content_type, content_type);
      if (!location.empty()) res->set(http::field::location, location);
      if (!set_cookie.empty()) res->set(http::field::set_cookie, set_cookie);
      for (const auto& [name, value] : headers) res->set(name, value);
      if (content_type.starts_with("text/html") && res->find(http::field::cache_control) == res->end())
        res->set(http::field::cache_control, "no-store");
      if (retry_after) res->set(http::field::retry_after, "1");
      res->body() = std::move(body);
      res->keep_alive(keep_alive && !impl_.stopping);
      res->prepare_payload();
      double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
      std::string target(req.target().data(), req.target().size());
      std::string path = target.substr(0, target.find('?'));
      const std::string& client = client_.empty() ? remote_ : client_;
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

    // The client's address: the peer's, or behind trusted proxies the entry the last of them added
    // to X-Forwarded-For (`proxy_hops` from the right). The leftmost entries are the client's own
    // words: taken as the address they let any client pick its rate-limit bucket.
    std::string ClientAddress(std::string_view forwarded) const {
      if (!impl_.settings.trust_proxy || forwarded.empty()) return remote_;
      std::vector<std::string_view> entries;
      for (size_t start = 0; start <= forwarded.size();) {
        size_t comma = forwarded.find(',', start);
        if (comma == std::string_view::npos) comma = forwarded.size();
        std::string_view entry = forwarded.substr(start, comma - start);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
        entries.push_back(entry);
        start = comma + 1;
      }
      const size_t hops = static_cast<size_t>(std::max(1, impl_.settings.proxy_hops));
      // Fewer entries than proxies: the header is not the proxies' own; the peer's address stands.
      if (entries.size() < hops || entries[entries.size() - hops].empty()) return remote_;
      return std::string(entries[entries.size() - hops]);
    }

    Impl& impl_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    std::string client_;  // of the request being answered
    int requests_ = 0;    // requests read on this connection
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
  impl_->api = std::make_unique<GameApi>(
      *impl_->store, settings.signing_key,
      GameApi::Limits{settings.max_friends, settings.max_page, settings.CatalogueShape(), settings.max_score,
                      settings.max_tries, settings.max_hits, settings.max_balance, settings.max_replay_bytes});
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
        *impl_->social_store, SocialProvider::Options{impl_->settings.social_app_id, impl_->settings.social_public_url,
                                                      impl_->settings.social_token_lifetime});
  if (!impl_->settings.web_root.empty()) impl_->web = std::make_unique<WebRoot>(impl_->settings.web_root);
  return impl_->settings.port;
}

void GameServer::Run() {
  if (impl_->stopping) return;
  impl_->Accept();
  std::vector<std::thread> threads;
  for (auto& loop : impl_->loops) threads.emplace_back([&loop] { loop->run(); });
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
    // The loops end once their last connection has closed.
    for (auto& guard : impl->keep_running) guard.reset();
  });
}

Store& GameServer::store() { return *impl_->store; }

}  // namespace vxs
