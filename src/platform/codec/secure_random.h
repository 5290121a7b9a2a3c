#pragma once
#include <cstddef>
#include <string>

namespace vx {

/// Unpredictable bytes from the system's secure generator (sign-in verifiers and states).
class SecureRandom {
 public:
  /// `count` random bytes; empty (error logged) when the generator fails.
  static std::string Bytes(std::size_t count);
};

}  // namespace vx
