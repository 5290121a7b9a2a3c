#pragma once
#include <string>
#include <string_view>

namespace vx {

/// SHA-256 digests (the sign-in's PKCE challenge).
class Sha256 {
 public:
  /// The raw 32-byte digest; empty (error logged) if the library fails.
  static std::string Raw(std::string_view data);
};

}  // namespace vx
