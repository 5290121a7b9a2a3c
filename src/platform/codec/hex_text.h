#pragma once
#include <string>
#include <string_view>

namespace vx {

/// Lowercase hexadecimal text of raw bytes (digests, identifiers).
class HexText {
 public:
  /// Two lowercase hex characters per byte.
  static std::string Encode(std::string_view bytes);
};

}  // namespace vx
