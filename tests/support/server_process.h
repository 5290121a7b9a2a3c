#pragma once
// The game server program (vendrix-server) as a child of a test: it picks a free loopback port
// itself (--port 0) and the fixture reads the bound port back from its "listening on" line, so no
// other program can take the port in between. A data folder of its own (SQLite unless the
// settings name another database), no rate limit, no access log; optional administration
// commands run first against the same data. Every wait is bounded.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class ChildProcess;
class TempDir;

class ServerProcess {
 public:
  struct Options {
    std::filesystem::path program{};                 ///< the vendrix-server program
    std::vector<std::string> settings{};             ///< after the fixture's own: --config FILE, --social true, ...
    std::vector<std::vector<std::string>> before{};  ///< administration commands run first
    double start_timeout_s = 30;
  };

  explicit ServerProcess(Options options);
  /// SIGTERM, at most 10 s, then SIGKILL.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// True while the server runs and has said which port it listens on.
  bool running() const;
  int port() const { return port_; }
  /// "http://127.0.0.1:PORT".
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// The game's base address, Root() + "/vdx/".
  std::string BaseUrl() const { return Root() + "/vdx/"; }
  /// The server's output and that of its administration commands.
  std::string Log() const;
  const std::filesystem::path& DataDir() const;

  /// Runs an administration command (its words after the settings) with the server's settings;
  /// its exit status, or -1 when it did not end within 30 s.
  int Run(const std::vector<std::string>& words);
  /// SIGTERM, then waits at most `timeout_s`: the exit status, or -1 (the server is then killed).
  int Stop(double timeout_s = 30);
  /// SIGKILL, as a crash would end it, and reaps it.
  void Kill();

 private:
  std::vector<std::string> Command(const std::vector<std::string>& words) const;

  Options options_;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace vx::test
