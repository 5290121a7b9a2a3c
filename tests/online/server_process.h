#pragma once
// vendrix-server as a child process of a test: a free loopback port, a temporary data folder
// (SQLite), the development settings, no rate limit; optional extra settings (the social
// provider) and administration commands run against the same data.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_system.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vx::test {

inline int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

inline bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

class ServerProcess {
 public:
  /// Starts the server with `extra` settings after the usual ones; `before` administration
  /// commands (each a list of words after the settings) run first, against the same data.
  explicit ServerProcess(std::vector<std::string> extra = {}, std::vector<std::vector<std::string>> before = {})
      : extra_(std::move(extra)) {
    port_ = FreePort();
    for (const auto& command : before) Run(command);
    pid_ = Spawn({});
    for (int i = 0; i < 500 && pid_ > 0 && !Accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~ServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  /// Runs an administration command with the server's settings; its exit status.
  int Run(const std::vector<std::string>& words) {
    pid_t pid = Spawn(words);
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool running() const { return pid_ > 0 && Accepts(port_); }
  int port() const { return port_; }
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string BaseUrl() const { return Root() + "/vdx/"; }
  std::string Log() const { return FileSystem::ReadText(dir_.path() / "server.log").value_or(""); }
  const std::filesystem::path& DataDir() const { return dir_.path(); }

 private:
  pid_t Spawn(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {VENDRIX_SERVER_PROGRAM, "--config", std::string(VENDRIX_SOURCE_DIR) + "/server/vendrix-server.json",
                                     "--data_dir", dir_.path().string(), "--port", std::to_string(port_),
                                     "--rate_limit", "0", "--access_log", "off"};
    argv.insert(argv.end(), extra_.begin(), extra_.end());
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string log = (dir_.path() / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  TempDir dir_;
  std::vector<std::string> extra_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace vx::test
