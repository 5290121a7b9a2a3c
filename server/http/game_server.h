#pragma once
// The HTTP side: routes the game's endpoints, the remote configuration, /healthz and /metrics to
// their handlers on a pool of request threads, with the body cap, the per-client rate limit and
// the access log in front. It keeps no state besides the database, so instances can be added
// behind a load balancer.
#include <memory>

#include "server/settings/server_settings.h"

namespace vxs {

class Store;

class GameServer {
 public:
  /// Opens the database (migrations applied). Throws StoreError.
  explicit GameServer(const ServerSettings& settings);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  /// Binds the listening socket; answers the port (the chosen one when the setting is 0), or -1.
  int Bind();
  /// Serves until Stop; requests in flight are finished before it returns.
  void Run();
  /// Stops accepting; safe from any thread, also before Run.
  void Stop();
  /// The database (checks in tests and tools).
  Store& store();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxs
