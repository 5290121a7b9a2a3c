/*
 * Keeps request counters per route and prints them in the Prometheus text format. The route table
 * gets its full size and names in the constructor and is only searched later, so Record needs no
 * lock: it bumps counters with relaxed atomics. Render loads them one by one, so output made
 * during traffic may show one counter slightly ahead of another.
 */
#include "server/http/metrics.h"

#include <cstdio>

namespace vxs {

Metrics::Metrics(std::vector<std::string> routes) : routes_(routes.size() + 1) {
  for (size_t i = 0; i < routes.size(); ++i) routes_[i].name = std::move(routes[i]);
  routes_.back().name = "other";
}

Metrics::Route& Metrics::Find(std::string_view route) {
  for (Route& r : routes_)
    if (r.name == route) return r;
  // An unknown route shares the last slot, so request paths can't add new label values.
  return routes_.back();
}

void Metrics::Record(std::string_view route, int status, double seconds) {
  Route& r = Find(route);
  int cls = status / 100;
  // Keeps the index within the classes Render prints; a status of 700 counts as 5xx.
  if (cls < 1 || cls > 5) cls = 5;
  r.by_class[cls].fetch_add(1, std::memory_order_relaxed);
  if (status >= 500) errors_.fetch_add(1, std::memory_order_relaxed);
  // Buckets are cumulative, so there is no break at the first match: with bounds of 0.1 and 0.5, a
  // request of 0.3 s raises only the second, one of 0.05 s both.
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) r.buckets[i].fetch_add(1, std::memory_order_relaxed);
  r.count.fetch_add(1, std::memory_order_relaxed);
  // Whole microseconds in an integer, the rest cut off: 0.0123456 s adds 12345, and Render divides
  // by 1e6 again.
  r.sum_micros.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::Render() const {
  std::string out;
  char line[256];
  out += "# HELP vendrix_requests_total Requests answered, by route and status class.\n";
  out += "# TYPE vendrix_requests_total counter\n";
  for (const Route& r : routes_)
    for (int cls = 1; cls <= 5; ++cls) {
      uint64_t n = r.by_class[cls].load(std::memory_order_relaxed);
      if (n == 0) continue;
      std::snprintf(line, sizeof line, "vendrix_requests_total{route=\"%s\",code=\"%dxx\"} %llu\n", r.name.c_str(),
                    cls, static_cast<unsigned long long>(n));
      out += line;
    }
  out += "# HELP vendrix_request_duration_seconds Time from request read to answer written.\n";
  out += "# TYPE vendrix_request_duration_seconds histogram\n";
  for (const Route& r : routes_) {
    // Loaded once, so the +Inf bucket and the _count line below show the same number.
    uint64_t count = r.count.load(std::memory_order_relaxed);
    if (count == 0) continue;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
      std::snprintf(line, sizeof line, "vendrix_request_duration_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                    r.name.c_str(), kBuckets[i], static_cast<unsigned long long>(r.buckets[i].load()));
      out += line;
    }
    // Requests slower than the last bound are in no stored bucket; only the total covers them.
    std::snprintf(line, sizeof line, "vendrix_request_duration_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n",
                  r.name.c_str(), static_cast<unsigned long long>(count));
    out += line;
    std::snprintf(line, sizeof line, "vendrix_request_duration_seconds_sum{route=\"%s\"} %.6f\n", r.name.c_str(),
                  static_cast<double>(r.sum_micros.load()) / 1e6);
    out += line;
    std::snprintf(line, sizeof line, "vendrix_request_duration_seconds_count{route=\"%s\"} %llu\n", r.name.c_str(),
                  static_cast<unsigned long long>(count));
    out += line;
  }
  // Printed even at zero, unlike the route lines above.
  std::snprintf(line, sizeof line,
                "# HELP vendrix_errors_total Requests answered with a 5xx status.\n"
                "# TYPE vendrix_errors_total counter\nvendrix_errors_total %llu\n",
                static_cast<unsigned long long>(errors_.load()));
  out += line;
  std::snprintf(line, sizeof line,
                "# HELP vendrix_rate_limited_total Requests refused by the per-client rate limit.\n"
                "# TYPE vendrix_rate_limited_total counter\nvendrix_rate_limited_total %llu\n",
                static_cast<unsigned long long>(rate_limited_.load()));
  out += line;
  return out;
}

}  // namespace vxs
