#pragma once
// A loopback port that refuses every connection for as long as this object lives: the socket is
// bound but never listens, so no other program can take the port in the meantime. Where a test
// must name a server that does not answer, it names this one.
#include <string>

namespace vx::test {

class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  /// The port (0 when no socket could be bound).
  int port() const { return port_; }
  /// "http://127.0.0.1:PORT", without a trailing "/".
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace vx::test
