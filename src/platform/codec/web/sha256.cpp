// The web build's SHA-256: mbed TLS (built from Debian's source package) instead of OpenSSL.
#include "platform/codec/sha256.h"

#include <mbedtls/sha256.h>

#include "platform/core/log.h"

namespace vx {

std::string Sha256::Raw(std::string_view data) {
  unsigned char digest[32];
  if (mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, 0) != 0) {
    Log::Error("SHA-256 digest failed in mbed TLS");
    return {};
  }
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace vx
