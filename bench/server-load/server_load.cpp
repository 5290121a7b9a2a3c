// vendrix-server-load: drives a running game server from many keep-alive clients over loopback for
// a bounded time and reports throughput, latency and errors, then checks the stored rows.
//
//   vendrix-server-load --port P --phase write|query|limit --clients 500 --seconds 30 [--server-cores N]
//                       [--rate R] [--own-addresses true]
//
// Without --rate every client sends its next request as soon as its answer arrives (closed loop:
// the throughput the server can give). With --rate each client sends R requests a second on a
// fixed schedule and latency counts from the scheduled moment, so a server that falls behind is
// charged for the wait too (the latency players see at that load).
// "write" sends signed savelevelscoreinfo uploads with rising scores and afterwards reads every
// level it wrote back through querymyscore: the stored score must be the best one accepted.
// "query" first gives every client's player 45 friends, then sends queryfriendsscores.
// "limit" sends pings as fast as answered from each client and counts the answers 200 and 429:
// behind a proxy and several instances, a client's pings past its burst must be refused however
// they are spread.
// --own-addresses gives each client a loopback address of its own (127.10.x.y), as players have:
// a proxy that balances by client address, and the per-client rate limit, then see 500 clients.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/api/request_signature.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

struct Options {
  int port = 0;  // given with --port: never a default, so the load never lands on a server by chance
  std::string phase = "write";
  int clients = 500;
  double seconds = 30;
  int server_cores = 1;
  double rate = 0;  // requests a second per client; 0: closed loop
  std::string key = "bM3YNPw5K0VPVSAWfDB";
  std::string label;
  bool own_addresses = false;
};

// Client c's own loopback address (the whole 127/8 network is this machine's).
std::string AddressOf(int c) { return "127.10." + std::to_string(c / 250) + "." + std::to_string(c % 250 + 1); }

std::string Player(int c) { return "load" + std::to_string(c); }

ordered_json ScoreBody(const Options& o, const std::string& id, int episode, int level, int score) {
  std::string text = id + "1" + std::to_string(episode) + std::to_string(level) + std::to_string(score) + "3" + "1" + "0";
  return {{"id", id},   {"world", 1},  {"episode", episode}, {"level", level},
          {"score", score}, {"stars", 3}, {"tries", 1}, {"hits", 0},
          {"hash", vxs::RequestSignature::Compute(o.key, text)}};
}

struct ClientResult {
  std::vector<uint32_t> micros;
  uint64_t errors = 0;
  std::map<int, int> best;  // key (episode * 100 + level) -> best accepted score
};

std::unique_ptr<httplib::Client> Connect(int port, const std::string& source = {}) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  if (!source.empty()) client->set_interface(source);  // an address: the socket is bound to it
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  client->set_connection_timeout(10, 0);
  client->set_read_timeout(10, 0);
  return client;
}

int Run(const Options& o) {
  if (o.phase == "query") {
    // Friends for every player: the 45 players after it, so every podium page is full.
    for (int c = 0; c < o.clients; ++c) {
      auto client = Connect(o.port);
      // The server takes friends pages only for a player whose user info it holds.
      const std::string name = "Load " + std::to_string(c);
      ordered_json user = {{"id", Player(c)}, {"name", name}, {"email", ""},
                           {"hash", vxs::RequestSignature::Compute(o.key, Player(c) + name)}};
      auto saved = client->Post("/vdx/saveuserinfo", user.dump(), "application/json");
      if (!saved || saved->status != 200) {
        std::fprintf(stderr, "server-load: saving user info failed (%d)\n", saved ? saved->status : 0);
        return 1;
      }
      std::string text = "[";
      for (int f = 1; f <= 45; ++f) {
        if (f > 1) text += ",";
        text += ordered_json{{"id", Player((c + f) % o.clients)}, {"name", "Friend"}}.dump();
      }
      text += "]";
      ordered_json body = {{"id", Player(c)}, {"friends", text}, {"hash", vxs::RequestSignature::Compute(o.key, text)}};
      auto r = client->Post("/vdx/savefriendsinfo", body.dump(), "application/json");
      if (!r || r->status != 200) {
        std::fprintf(stderr, "server-load: setting up friends failed (%d)\n", r ? r->status : 0);
        return 1;
      }
    }
  }

  std::vector<ClientResult> results(o.clients);
  std::atomic<bool> stop{false};
  std::barrier ready(o.clients + 1);
  std::vector<std::thread> threads;
  threads.reserve(o.clients);
  for (int c = 0; c < o.clients; ++c)
    threads.emplace_back([&, c] {
      ClientResult& result = results[c];
      if (o.phase == "limit") {
        ready.arrive_and_wait();
        auto client = Connect(o.port, o.own_addresses ? AddressOf(c) : std::string());
        while (!stop.load(std::memory_order_relaxed)) {
          auto r = client->Get("/vdx/ping");
          if (r && r->status == 200) ++result.best[200];
          else if (r && r->status == 429) ++result.best[429];
          else ++result.errors;
        }
        return;
      }
      result.micros.reserve(200000);
      auto client = Connect(o.port, o.own_addresses ? AddressOf(c) : std::string());
      // Connect before the clock starts (the library's listen backlog is short).
      for (int attempt = 0; attempt < 50; ++attempt) {
        auto r = client->Get("/vdx/ping");
        if (r && r->status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ready.arrive_and_wait();
      std::string id = Player(c);
      std::string query = ordered_json{{"id", id}, {"world", 1}, {"episode", 1}, {"level", 1},
                                       {"limit", 20}, {"offset", 0}}.dump();
      // Paced clients start spread over one period, so the offered load is even.
      Clock::time_point first = Clock::now();
      if (o.rate > 0) first += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           (static_cast<double>(c) / o.clients) / o.rate));
      for (int n = 0; !stop.load(std::memory_order_relaxed); ++n) {
        int episode = 1 + (n / 20) % 4, level = 1 + n % 20, score = 1000 + n;
        std::string body = o.phase == "write" ? ScoreBody(o, id, episode, level, score).dump() : query;
        const char* path = o.phase == "write" ? "/vdx/savelevelscoreinfo" : "/vdx/queryfriendsscores";
        Clock::time_point start = Clock::now();
        if (o.rate > 0) {
          start = first + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / o.rate));
          std::this_thread::sleep_until(start);
          if (stop.load(std::memory_order_relaxed)) break;
        }
        auto r = client->Post(path, body, "application/json");
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        result.micros.push_back(static_cast<uint32_t>(micros));
        if (!r || r->status != 200) {
          ++result.errors;
          continue;
        }
        if (o.phase == "write") result.best[episode * 100 + level] = score;  // scores only rise
      }
    });
  ready.arrive_and_wait();
  Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  stop = true;
  for (auto& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  if (o.phase == "limit") {
    long long ok = 0, refused = 0, errors = 0;
    for (auto& r : results) {
      ok += r.best[200];
      refused += r.best[429];
      errors += static_cast<long long>(r.errors);
    }
    std::printf("%s phase=limit clients=%d seconds=%.1f answered_200=%lld answered_429=%lld errors=%lld "
                "200_per_client=%.1f\n",
                o.label.c_str(), o.clients, elapsed, ok, refused, errors, static_cast<double>(ok) / o.clients);
    return errors == 0 ? 0 : 3;
  }
  std::vector<uint32_t> all;
  uint64_t errors = 0;
  for (auto& r : results) {
    all.insert(all.end(), r.micros.begin(), r.micros.end());
    errors += r.errors;
  }
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))] / 1000.0; };
  double rate = static_cast<double>(all.size()) / elapsed;

  // Rows checked afterwards: every level written must hold the best score accepted for it.
  uint64_t checked = 0, lost = 0;
  if (o.phase == "write") {
    auto shared = Connect(o.port);
    for (int c = 0; c < o.clients; ++c) {
      // Each client reads its own rows back from its own address (a rate limit counts per client).
      std::unique_ptr<httplib::Client> own = o.own_addresses ? Connect(o.port, AddressOf(c)) : nullptr;
      httplib::Client* client = own ? own.get() : shared.get();
      for (const auto& [key, score] : results[c].best) {
        ordered_json q = {{"id", Player(c)}, {"world", 1}, {"episode", key / 100}, {"level", key % 100}};
        auto r = client->Post("/vdx/querymyscore", q.dump(), "application/json");
        ++checked;
        nlohmann::json answer = r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
        if (!answer.is_object() || answer.value("score", -1) != score) ++lost;
      }
    }
  }
  std::printf("%s phase=%s clients=%d rate/client=%s seconds=%.1f requests=%zu req/s=%.0f server_cores=%d req/s/core=%.0f "
              "p50_ms=%.2f p99_ms=%.2f errors=%llu rows_checked=%llu rows_lost=%llu\n",
              o.label.c_str(), o.phase.c_str(), o.clients, o.rate > 0 ? std::to_string(o.rate).c_str() : "max", elapsed, all.size(), rate, o.server_cores,
              rate / o.server_cores, pct(0.50), pct(0.99), static_cast<unsigned long long>(errors),
              static_cast<unsigned long long>(checked), static_cast<unsigned long long>(lost));
  return errors == 0 && lost == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--port") o.port = std::atoi(v.c_str());
    else if (k == "--phase") o.phase = v;
    else if (k == "--clients") o.clients = std::max(1, std::atoi(v.c_str()));
    else if (k == "--seconds") o.seconds = std::min(300.0, std::max(0.1, std::atof(v.c_str())));
    else if (k == "--server-cores") o.server_cores = std::max(1, std::atoi(v.c_str()));
    else if (k == "--key") o.key = v;
    else if (k == "--rate") o.rate = std::max(0.0, std::atof(v.c_str()));
    else if (k == "--label") o.label = v;
    else if (k == "--own-addresses") o.own_addresses = v == "true";
    else {
      std::fprintf(stderr, "server-load: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (o.port <= 0 || o.port > 65535) {
    std::fprintf(stderr, "server-load: --port names the port of the server to load (run-server-load starts one)\n");
    return 2;
  }
  if (o.phase != "write" && o.phase != "query" && o.phase != "limit") {
    std::fprintf(stderr, "server-load: --phase is write, query or limit\n");
    return 2;
  }
  return Run(o);
}
