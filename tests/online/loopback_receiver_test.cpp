// The browser's one answer on the loopback port: only a GET to its path counts; other paths,
// other methods and over-long requests are turned away and it keeps listening.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "online/loopback_receiver.h"

namespace vx {
namespace {

// Sends `request` to the receiver's port, polls it as the game's frames do, and answers what the
// browser would read back, with the parameters the receiver handed over (if any).
std::string Exchange(LoopbackReceiver& receiver, const std::string& request,
                     std::optional<LoopbackReceiver::Params>& params) {
  std::string address = receiver.Address();
  int port = std::stoi(address.substr(std::string("http://127.0.0.1:").size()));
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return "no connection";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 200 && !params; ++i) {
    params = receiver.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  timeval patience{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return answer;
}

TEST(LoopbackReceiverTest, OnlyAGetToItsPathIsTheAnswer) {
  LoopbackReceiver receiver;
  ASSERT_TRUE(receiver.Start("/vendrix-social"));
  EXPECT_TRUE(receiver.Address().starts_with("http://127.0.0.1:"));
  struct Case {
    std::string request;
    std::string status;
  };
  for (const Case& c : std::vector<Case>{
           {"GET /other?code=x HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 404"},
           {"POST /vendrix-social?code=x HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404"},
           {"GET /vendrix-social?" + std::string(LoopbackReceiver::kMaxRequest, 'a') + " HTTP/1.1\r\n\r\n", ""},
       }) {
    std::optional<LoopbackReceiver::Params> params;
    std::string answer = Exchange(receiver, c.request, params);
    EXPECT_FALSE(params) << c.request.substr(0, 40);
    EXPECT_TRUE(answer.starts_with(c.status)) << c.request.substr(0, 40) << ": " << answer.substr(0, 40);
    EXPECT_TRUE(receiver.IsListening()) << "still waiting for the real answer";
  }
  std::optional<LoopbackReceiver::Params> params;
  std::string answer = Exchange(receiver, "GET /vendrix-social?code=a%2Fb&state=s+1 HTTP/1.1\r\nHost: a\r\n\r\n", params);
  ASSERT_TRUE(params);
  EXPECT_EQ(*params, (LoopbackReceiver::Params{{"code", "a/b"}, {"state", "s 1"}}));
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 40);
  EXPECT_NE(answer.find("go back to the game"), std::string::npos);
  EXPECT_FALSE(receiver.IsListening()) << "one answer only";
}

}  // namespace
}  // namespace vx
