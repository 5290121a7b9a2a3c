#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vx {

/// A cheap guess at "is there internet access": true when the system has a default route on an
/// interface other than loopback. It reads two small kernel tables, never the network, so it
/// can be asked every frame; the answer is kept for a second.
class NetworkReachability {
 public:
  /// `proc_net` is the folder holding "route" and "ipv6_route" (tests give their own).
  explicit NetworkReachability(std::filesystem::path proc_net = "/proc/net");

  /// The override when set, else whether a default route exists.
  bool IsReachable() const;
  /// Forces the answer (tests, the headless device); nullopt goes back to the route tables.
  void SetOverride(std::optional<bool> reachable) { override_ = reachable; }

  /// True when an IPv4 route table (/proc/net/route text) has a usable default route.
  static bool HasDefaultRouteV4(std::string_view table);
  /// True when an IPv6 route table (/proc/net/ipv6_route text) has a usable default route.
  static bool HasDefaultRouteV6(std::string_view table);

 private:
  std::filesystem::path proc_net_;
  std::optional<bool> override_;
  mutable std::optional<bool> cached_;
  mutable std::chrono::steady_clock::time_point checked_at_;
};

}  // namespace vx
