#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding).
class Base64 {
 public:
  /// Padded Base64 text of the bytes.
  static std::string Encode(std::string_view bytes);
  /// The bytes behind padded Base64 text. Spaces, tabs and line breaks are ignored; anything
  /// else outside the alphabet, a length that is not a multiple of 4 or misplaced padding
  /// gives nullopt.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace vx
