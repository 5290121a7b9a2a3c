// The web build's HMAC-SHA256: mbed TLS (built from Debian's source package) instead of OpenSSL.
#include "platform/codec/hmac_sha256.h"

#include <mbedtls/md.h>

#include "platform/codec/hex_text.h"
#include "platform/core/log.h"

namespace vx {

// Gives the 32 raw bytes of the code, or an empty string when mbed TLS has no SHA-256 or the
// computation fails.
std::string HmacSha256::Raw(std::string_view key, std::string_view message) {
  unsigned char code[32];
  const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
  if (sha256 == nullptr ||
      mbedtls_md_hmac(sha256, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                      reinterpret_cast<const unsigned char*>(message.data()), message.size(), code) != 0) {
    Log::Error("HMAC-SHA256 failed in mbed TLS");
    return {};
  }
  // The explicit length keeps zero bytes, at which a C-string copy would stop.
  return std::string(reinterpret_cast<const char*>(code), sizeof code);
}

// A failure in Raw arrives here as an empty string and has already been logged.
std::string HmacSha256::Hex(std::string_view key, std::string_view message) {
  return HexText::Encode(Raw(key, message));
}

}  // namespace vx
