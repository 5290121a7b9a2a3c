#pragma once
#include <string>
#include <string_view>

namespace vxs {

/// The signature of the game's uploads: HMAC-SHA256 of the signed text (the values run together)
/// under the shared key, as 64 lowercase hex characters.
class RequestSignature {
 public:
  /// The signature of `signed_text`.
  static std::string Compute(std::string_view key, std::string_view signed_text);
  /// Whether `hash` is the signature of `signed_text`; compared in constant time.
  static bool Matches(std::string_view key, std::string_view signed_text, std::string_view hash);
};

}  // namespace vxs
