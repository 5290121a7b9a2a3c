#pragma once
// Texts of web addresses and forms: percent-encoding, query and form parameters, and the
// URL-safe Base64 of OAuth (RFC 4648 section 5, no padding).
#include <map>
#include <string>
#include <string_view>

namespace vx {

class UrlText {
 public:
  using Params = std::map<std::string, std::string, std::less<>>;

  /// Every byte but letters, digits and "-_.~" as %XX.
  static std::string Encode(std::string_view text);
  /// %XX as its byte and "+" as a space; a "%" not followed by two hex digits stays as it is.
  static std::string Decode(std::string_view text);
  /// "a=1&b=x%20y" as its parameters (the first of a repeated key wins; empty keys are skipped).
  static Params ParseQuery(std::string_view query);
  /// URL-safe Base64 of the bytes, without padding.
  static std::string Base64Url(std::string_view bytes);
};

}  // namespace vx
