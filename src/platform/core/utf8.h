#pragma once
#include <string>
#include <string_view>

namespace vx {

/// UTF-8 text to and from code points.
class Utf8 {
 public:
  /// Code points of the text; a malformed sequence becomes U+FFFD and clears *valid.
  static std::u32string Decode(std::string_view text, bool* valid = nullptr);
  /// Appends one code point (invalid ones as U+FFFD).
  static void Append(std::string& out, char32_t code_point);
  static std::string Encode(std::u32string_view text);
  /// The first `count` code points of a UTF-8 text (never cuts a character in half).
  static std::string Truncate(std::string_view text, size_t count);
};

}  // namespace vx
