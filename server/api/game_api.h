#pragma once
// The game's endpoints, independent of the HTTP library: a POST body in, a status and a JSON
// answer out. Every field is checked (type, range, length) before anything is stored, uploads are
// checked against their signature, and a storage failure answers 503 with nothing half-written.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace vxs {

class Store;

/// One answer: HTTP status and JSON body.
struct ApiAnswer {
  int status = 200;
  std::string body;
};

class GameApi {
 public:
  /// Bounds that an operator may change.
  struct Limits {
    int max_friends = 1000;  ///< friends in one "savefriendsinfo" page
    int max_page = 100;      ///< rows in one page of a friends' query (a larger "limit" is capped)
    /// The catalogue: each world's episodes as their level counts (levels outside it are refused).
    std::vector<std::vector<int>> catalogue = {{20, 20, 20, 20}};
    long long max_score = 100000;
    long long max_tries = 10000;
    long long max_hits = 1000;
    long long max_balance = 1000000;
    /// Largest replay file a best play may carry (a minute of play takes a few kilobytes); 413 beyond.
    long long max_replay_bytes = 16384;
  };

  GameApi(Store& store, std::string key, Limits limits);

  /// Handles the POST endpoint `endpoint` ("saveuserinfo", ...). Unknown names answer 404.
  ApiAnswer Handle(std::string_view endpoint, std::string_view body);
  /// The POST endpoints, in protocol order ("ping" is a GET and not among them).
  static const std::vector<std::string_view>& Endpoints();
  /// Whether the endpoint carries a signature.
  static bool IsSigned(std::string_view endpoint);
  /// False while the last write to the storage failed (a full disk, a database that refuses
  /// writes) and none has worked since: /healthz says so.
  bool IsStorageWritable() const { return !last_write_failed_; }

 private:
  ApiAnswer Answer(std::string_view endpoint, std::string_view body);

  Store& store_;
  std::string key_;
  Limits limits_;
  std::atomic<bool> last_write_failed_{false};
};

}  // namespace vxs
