#pragma once
// The client's address behind trusted proxies.
#include <string>
#include <string_view>

namespace vxs {

class ForwardedFor {
 public:
  /// The address of the client: with `hops` trusted proxies in front of the server (0: none,
  /// the connection's peer is the client), the X-Forwarded-For entry that many from the right,
  /// which the farthest trusted proxy wrote. Entries to the left of it were written by the
  /// client and are never taken. A list shorter than the hops (a proxy skipped by the client's
  /// route) gives its leftmost entry, an empty list or entry the peer.
  static std::string ClientAddress(std::string_view peer, std::string_view header, int hops);
};

}  // namespace vxs
