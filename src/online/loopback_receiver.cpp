/*
 * Runs a tiny HTTP server for one browser answer, driven by repeated calls to Poll. Start opens
 * the listener, and Poll then takes one client at a time, gathers its bytes in request_ across
 * calls and answers once the header's blank line is there. A request to another path drops just
 * that client and listening goes on; the expected one closes everything. Address is useful between
 * Start and that moment, while port_ is set.
 */
#include "online/loopback_receiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codec/url_text.h"
#include "platform/core/log.h"

namespace vx {
namespace {

bool NonBlocking(int fd) { return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK) == 0; }

// A client that connects and sends nothing must not hold the single answer back for ever.
constexpr std::chrono::seconds kClientPatience{5};

}  // namespace

LoopbackReceiver::~LoopbackReceiver() { Stop(); }

LoopbackReceiver::Params LoopbackReceiver::ParseQuery(std::string_view query) { return UrlText::ParseQuery(query); }

bool LoopbackReceiver::Start(const std::string& path) {
  Stop();
  // The leading slash is needed because Poll compares path_ with the request's path, which starts
  // with one.
  path_ = path.starts_with('/') ? path : "/" + path;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below writes the chosen one back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 4) != 0 ||
      !NonBlocking(listener_) || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // Logged before Stop, whose close calls could change errno.
    Log::Warning(std::string("LoopbackReceiver: cannot listen on 127.0.0.1: ") + std::strerror(errno));
    Stop();
    return false;
  }
  port_ = ntohs(addr.sin_port);
  return true;
}

void LoopbackReceiver::Stop() {
  DropClient();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  port_ = 0;
}

void LoopbackReceiver::DropClient() {
  if (client_ >= 0) close(client_);
  client_ = -1;
  request_.clear();
}

std::string LoopbackReceiver::Address() const { return "http://127.0.0.1:" + std::to_string(port_) + path_; }

void LoopbackReceiver::Answer(int status, const std::string& html) {
  std::string body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                     "content=\"width=device-width, initial-scale=1\"><title>Vendrix</title></head><body "
                     "style=\"font-family:sans-serif;text-align:center;padding:2rem\">" + html + "</body></html>";
  std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                     "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  std::string all = head + body;
  // A short answer fits the socket's buffer; what does not go at once is not worth waiting for.
  (void)!send(client_, all.data(), all.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  DropClient();
}

std::optional<LoopbackReceiver::Params> LoopbackReceiver::Poll() {
  if (listener_ < 0) return std::nullopt;
  // While a client is being read, further connections wait in the listen queue.
  if (client_ < 0) {
    client_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client_ < 0) return std::nullopt;
    client_since_ = std::chrono::steady_clock::now();
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = recv(client_, buffer, sizeof buffer, 0);
    if (n > 0) {
      request_.append(buffer, static_cast<size_t>(n));
      if (request_.size() > kMaxRequest) {
        Log::Warning("LoopbackReceiver: a request longer than " + std::to_string(kMaxRequest) + " bytes; dropped");
        DropClient();
        return std::nullopt;
      }
      continue;
    }
    // The peer has closed or the read failed. A request whose header is already complete is still
    // answered; a partial one is dropped.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      if (request_.find("\r\n\r\n") == std::string::npos) {
        DropClient();
        return std::nullopt;
      }
    }
    break;
  }
  if (request_.find("\r\n\r\n") == std::string::npos) {
    // Counted from the accept, not from the last byte, so a client sending slowly is dropped as
    // well.
    if (std::chrono::steady_clock::now() - client_since_ > kClientPatience) DropClient();
    return std::nullopt;
  }
  // "GET /path?query HTTP/1.1"
  std::string_view line = std::string_view(request_).substr(0, request_.find("\r\n"));
  // The target lies between the first and the last space: "GET /cb?code=7 HTTP/1.1" has them at 3
  // and 14, which gives "/cb?code=7" and the path "/cb". With fewer than two spaces the target is
  // empty and the answer is 404.
  size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  std::string_view target = sp1 == std::string_view::npos || sp2 <= sp1 ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view path = target.substr(0, target.find('?'));
  if (!line.starts_with("GET ") || path != path_) {
    Answer(404, "<p>Nothing here.</p>");
    return std::nullopt;
  }
  // Must come before Answer, which clears request_, the text that target points into.
  Params params = ParseQuery(target.find('?') == std::string_view::npos ? "" : target.substr(target.find('?') + 1));
  Answer(200, "<h1>Vendrix</h1><p>You can close this page and go back to the game.</p>");
  Stop();
  return params;
}

}  // namespace vx
