#include "platform/codec/hmac_sha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/codec/hex_text.h"
#include "platform/core/log.h"

namespace vx {

std::string HmacSha256::Raw(std::string_view key, std::string_view message) {
  unsigned char code[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A null key pointer is refused by OpenSSL even with length 0, so an empty key points at a byte.
  static const unsigned char kNoKey = 0;
  const void* key_data = key.empty() ? &kNoKey : static_cast<const void*>(key.data());
  if (HMAC(EVP_sha256(), key_data, static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), code, &length) == nullptr) {
    Log::Error("HMAC-SHA256 failed in OpenSSL");
    return {};
  }
  return std::string(reinterpret_cast<const char*>(code), length);
}

std::string HmacSha256::Hex(std::string_view key, std::string_view message) {
  return HexText::Encode(Raw(key, message));
}

}  // namespace vx
