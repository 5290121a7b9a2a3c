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
  /// The host of "scheme://[user@]host[:port]/..." ("[::1]" without its brackets), lower-cased;
  /// empty when the address has none.
  static std::string Host(std::string_view url);
  /// True when the address's host is this machine: "localhost" (or a name under ".localhost"),
  /// an IPv4 address of 127.0.0.0/8, or the IPv6 loopback ::1 (IPv4-mapped 127/8 too).
  static bool IsLoopback(std::string_view url);
};

}  // namespace vx
