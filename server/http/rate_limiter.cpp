/*
 * Keeps a token bucket per client in shards with a mutex each, so Allow locks just the shard its
 * client hashes to, while Tracked locks them in turn and its sum is no single snapshot.
 */
#include "server/http/rate_limiter.h"

#include <algorithm>
#include <functional>

namespace vxs {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::Allow(const std::string& client, Clock::time_point now) {
  if (rate_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(client) % kShards];
  std::lock_guard lock(shard.mutex);
  if (shard.buckets.size() > kPruneAbove) {
    // A bucket that has refilled holds no memory of its client worth keeping.
    std::erase_if(shard.buckets, [&](const auto& entry) {
      std::chrono::duration<double> idle = now - entry.second.last;
      return entry.second.tokens + idle.count() * rate_ >= burst_;
    });
  }
  auto [it, fresh] = shard.buckets.try_emplace(client, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    std::chrono::duration<double> elapsed = now - b.last;
    // At a rate of 20, an empty bucket left for 0.5 s gains 10 tokens; a now earlier than last
    // adds nothing instead of taking tokens away.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed.count()) * rate_);
    b.last = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

size_t RateLimiter::Tracked() const {
  size_t n = 0;
  for (const Shard& s : shards_) {
    std::lock_guard lock(s.mutex);
    n += s.buckets.size();
  }
  return n;
}

}  // namespace vxs
