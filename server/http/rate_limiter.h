#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vxs {

/// A token bucket per client: `rate` requests a second on average, bursts of up to `burst`.
/// A rate of 0 lets everything through.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double rate, double burst);
  /// Takes one token from the client's bucket; false when it is empty (answer 429).
  bool Allow(const std::string& client, Clock::time_point now = Clock::now());
  /// Clients currently tracked.
  size_t Tracked() const;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  static constexpr size_t kShards = 16;
  static constexpr size_t kPruneAbove = 100'000;  // clients per shard before full buckets are dropped
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  double rate_;
  double burst_;
  Shard shards_[kShards];
};

}  // namespace vxs
