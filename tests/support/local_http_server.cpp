#include "support/local_http_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>

namespace vx::test {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
  // The library's default also sets SO_REUSEPORT, with which two servers could share one port
  // and split its connections between them: a port here belongs to one server.
  server_->set_socket_options([this](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socket_ = socket;
  });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

bool LocalHttpServer::Start(int port) {
  if (thread_.joinable()) return port_ > 0;
  const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                              : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return false;
  port_ = bound;
  // The library listens with a queue of 5 connections: a burst of requests (a page of friends'
  // pictures) then lost its connections beyond the fifth, each tried again by the client's TCP a
  // second or more later. Listening again on the bound socket lengthens the queue.
  if (socket_ >= 0) ::listen(socket_, SOMAXCONN);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server_->is_running();
}

void LocalHttpServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace vx::test
