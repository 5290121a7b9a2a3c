#pragma once
// vendrix-server as a child of a reliability tool: its own data folder (SQLite), a port it chose
// itself (--port 0, read back from its log), no rate limit; killed or stopped and started again on
// the same data; plain HTTP requests to it over loopback.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vx::tools {

class ServerProcess {
 public:
  ServerProcess(std::filesystem::path program, std::filesystem::path config, std::filesystem::path data_dir);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts it (on the port it had before, once it has one); false when it did not listen within 10 s.
  bool Start();
  /// SIGKILL (a crash) and reaps it.
  void Kill();
  bool Running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/vdx/"; }
  /// POSTs a JSON body to an endpoint; the answer's JSON object, or nullopt (no answer, not 200).
  std::optional<nlohmann::json> Post(const std::string& endpoint, const nlohmann::json& body) const;

 private:
  std::filesystem::path program_, config_, data_dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vx::tools
