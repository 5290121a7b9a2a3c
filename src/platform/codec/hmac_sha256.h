#pragma once
#include <string>
#include <string_view>

namespace vx {

/// HMAC-SHA256 message authentication (the game server's request signatures).
class HmacSha256 {
 public:
  /// The raw 32-byte code; empty (error logged) if OpenSSL fails.
  static std::string Raw(std::string_view key, std::string_view message);
  /// The code as 64 lowercase hex characters; empty (error logged) if OpenSSL fails.
  static std::string Hex(std::string_view key, std::string_view message);
};

}  // namespace vx
