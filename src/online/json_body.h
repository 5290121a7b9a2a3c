#pragma once
// The game server's request bodies: one compact JSON object, keys in the order they are added,
// texts escaped so that the body is plain ASCII (the server and the signatures rely on the exact
// bytes, so this is written by hand rather than by a general JSON library).
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

/// A compact JSON object built key by key.
class JsonBody {
 public:
  /// Adds "key":"value" (the value escaped by Quote).
  JsonBody& Add(std::string_view key, std::string_view value);
  /// Adds "key":123 in plain decimal.
  JsonBody& Add(std::string_view key, int32_t value);
  /// The object text: "{" + the members separated by "," + "}".
  std::string Text() const { return text_ + "}"; }

  /// A UTF-8 text as a JSON string: \" and \\, the escapes \b \f \n \r \t, and every other
  /// character outside 32..126 as \u and four lower-case hex digits of its UTF-16 code units
  /// (two for characters beyond U+FFFF). Malformed UTF-8 is written as U+FFFD.
  static std::string Quote(std::string_view utf8);

 private:
  void Key(std::string_view key);
  std::string text_ = "{";
};

}  // namespace vx
