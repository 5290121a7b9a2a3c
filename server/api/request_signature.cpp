/*
 * Signs by recomputation: a hash matches when it equals the freshly computed hex.
 */
#include "server/api/request_signature.h"

#include <openssl/crypto.h>

#include "platform/codec/hmac_sha256.h"

namespace vxs {

std::string RequestSignature::Compute(std::string_view key, std::string_view signed_text) {
  return vx::HmacSha256::Hex(key, signed_text);
}

bool RequestSignature::Matches(std::string_view key, std::string_view signed_text, std::string_view hash) {
  std::string expected = Compute(key, signed_text);
  // Lengths must agree first, because CRYPTO_memcmp reads the same number of bytes from both
  // buffers.
  if (expected.size() != 64 || hash.size() != expected.size()) return false;
  return CRYPTO_memcmp(expected.data(), hash.data(), expected.size()) == 0;
}

}  // namespace vxs
