#pragma once
// An HTTP server inside the test on a loopback port it binds itself (any free one unless told),
// serving from a thread of its own until destroyed. The test gives it its routes through
// routes() (include <httplib.h> for them) before Start.
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace vx::test {

class LocalHttpServer {
 public:
  LocalHttpServer();
  /// Stops serving and waits for the thread.
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& routes() { return *server_; }
  /// Binds 127.0.0.1:`port` (0: one the system picks) and serves; false when the port cannot be
  /// bound. Returns once the server accepts connections (at most 5 s).
  bool Start(int port = 0);
  /// Stops serving (the destructor does it too).
  void Stop();
  int port() const { return port_; }
  /// "http://127.0.0.1:PORT", without a trailing "/".
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  int socket_ = -1;  // the listening socket, as the library's socket options saw it
};

}  // namespace vx::test
