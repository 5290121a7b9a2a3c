#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxs {

/// Request counters and a latency histogram, written in the Prometheus text format.
class Metrics {
 public:
  /// `routes`: the route labels counted one by one; anything else counts as "other".
  explicit Metrics(std::vector<std::string> routes);
  Metrics(const Metrics&) = delete;
  Metrics& operator=(const Metrics&) = delete;

  /// Counts one finished request.
  void Record(std::string_view route, int status, double seconds);
  /// Counts one request refused by the rate limit (also recorded as a 429 by Record).
  void RecordRateLimited() { rate_limited_.fetch_add(1, std::memory_order_relaxed); }
  /// The exposition text.
  std::string Render() const;

 private:
  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  struct Route {
    std::string name;
    std::array<std::atomic<uint64_t>, 6> by_class{};  // index status / 100
    std::array<std::atomic<uint64_t>, kBuckets.size()> buckets{};
    std::atomic<uint64_t> count{0};
    std::atomic<uint64_t> sum_micros{0};
  };
  Route& Find(std::string_view route);
  std::vector<Route> routes_;
  std::atomic<uint64_t> rate_limited_{0};
  std::atomic<uint64_t> errors_{0};
};

}  // namespace vxs
