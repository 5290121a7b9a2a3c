/*
 * Computes a SHA-256 digest with OpenSSL's one-shot call, which reports the length used to cut the
 * result from the larger buffer.
 */
#include "platform/codec/sha256.h"

#include <openssl/evp.h>

#include "platform/core/log.h"

namespace vx {

std::string Sha256::Raw(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    Log::Error("SHA-256 digest failed in OpenSSL");
    return {};
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace vx
