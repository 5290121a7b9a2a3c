#pragma once
// The one answer a browser dialog sends back to the game: a listening socket on 127.0.0.1 at a
// free port, polled without blocking once a frame, that takes one request to its path, answers
// the browser a short page and hands the query's parameters over.
#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace vx {

class LoopbackReceiver {
 public:
  using Params = std::map<std::string, std::string, std::less<>>;

  LoopbackReceiver() = default;
  ~LoopbackReceiver();
  LoopbackReceiver(const LoopbackReceiver&) = delete;
  LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

  /// Listens on 127.0.0.1 at a free port for a request to `path`; false (warning) when it cannot.
  bool Start(const std::string& path);
  /// Stops listening (and drops a connection being read).
  void Stop();
  bool IsListening() const { return listener_ >= 0; }
  /// "http://127.0.0.1:PORT/PATH": the redirect address given to the provider.
  std::string Address() const;
  /// Accepts and reads without blocking; the parameters of a request to the path once one has
  /// arrived whole (the receiver then stops). Requests to other paths are answered 404 and ignored.
  std::optional<Params> Poll();
  /// Decodes a query text ("a=1&b=x%20y") into its parameters.
  static Params ParseQuery(std::string_view query);

  /// Bytes of one request at most; a longer one is dropped.
  static constexpr size_t kMaxRequest = 16 * 1024;

 private:
  void Answer(int status, const std::string& html);
  void DropClient();

  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::string path_;
  std::string request_;
  std::chrono::steady_clock::time_point client_since_;
};

}  // namespace vx
