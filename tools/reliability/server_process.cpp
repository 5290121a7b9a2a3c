/*
 * Runs the server program as a child process and talks HTTP to it over loopback. Start forks,
 * executes the program with its output sent to a log in the data folder, and polls that log until
 * the port appears; Post then connects to that port. The pid marks a child still to be reaped, and
 * Kill resets it so that Start can launch again on the same data and port.
 */
#include "reliability/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace vx::tools {
namespace fs = std::filesystem;

ServerProcess::ServerProcess(fs::path program, fs::path config, fs::path data_dir)
    : program_(std::move(program)), config_(std::move(config)), data_dir_(std::move(data_dir)) {
  fs::create_directories(data_dir_);
}

// Stops the child with SIGTERM, unlike Kill, and blocks until it has exited, so no zombie is left.
ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool ServerProcess::Start() {
  if (pid_ > 0) return true;
  const fs::path log = data_dir_ / "server.log";
  // A log from the previous run would still hold its "listening on" line and be taken for the new
  // server's answer.
  fs::remove(log);
  // 0 on the first start lets the system pick a free port; later starts pass the port found then,
  // so the address stays the same across a kill.
  const std::string port = std::to_string(port_);
  pid_ = fork();
  if (pid_ == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execl(program_.c_str(), program_.c_str(), "--config", config_.c_str(), "--data_dir", data_dir_.c_str(), "--port",
          port.c_str(), "--rate_limit", "0", "--access_log", "off", static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent's waitpid below then sees the child gone and ends
    // the wait early.
    _exit(127);
  }
  // The port it listens on, from its log ("listening on 127.0.0.1:PORT").
  for (int i = 0; i < 1000 && pid_ > 0; ++i) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const size_t at = s.find("listening on ");
    if (at != std::string::npos) {
      const size_t colon = s.find(':', at + 13);
      if (colon != std::string::npos) {
        port_ = std::atoi(s.c_str() + colon + 1);
        return port_ > 0;
      }
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::optional<nlohmann::json> ServerProcess::Post(const std::string& endpoint, const nlohmann::json& body) const {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return std::nullopt;
  }
  const std::string content = body.dump();
  const std::string request = "POST /vdx/" + endpoint + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                              "Connection: close\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
  // that would end the tool.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return std::nullopt;
  }
  std::string answer;
  char chunk[4096];
  // The request asks for "Connection: close", so the end of the answer is the server closing; a
  // receive that waits 5 s also ends the loop.
  for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<size_t>(n));
  close(fd);
  if (answer.rfind("HTTP/1.1 200", 0) != 0) return std::nullopt;
  const size_t start = answer.find("\r\n\r\n");
  if (start == std::string::npos) return std::nullopt;
  // With exceptions off, malformed JSON gives a discarded value, which fails the object test.
  nlohmann::json json = nlohmann::json::parse(answer.substr(start + 4), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

}  // namespace vx::tools
