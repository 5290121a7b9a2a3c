#pragma once
#include <string>
#include <string_view>

namespace vx {

/// MD5 digests (checksums and the game server's keys; not for secrets).
class Md5 {
 public:
  /// The digest as 32 lowercase hex characters; empty (error logged) if OpenSSL fails.
  static std::string Hex(std::string_view data);
  /// The raw 16-byte digest; empty (error logged) if OpenSSL fails.
  static std::string Raw(std::string_view data);
};

}  // namespace vx
