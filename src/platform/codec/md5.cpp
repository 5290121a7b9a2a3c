/*
 * Computes MD5 digests with OpenSSL, raw or as hex text; a failed digest is an empty string in
 * both forms.
 */
#include "platform/codec/md5.h"

#include <openssl/evp.h>

#include "platform/codec/hex_text.h"
#include "platform/core/log.h"

namespace vx {

std::string Md5::Raw(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    Log::Error("MD5 digest failed in OpenSSL");
    return {};
  }
  // length is 16 here, less than the buffer's EVP_MAX_MD_SIZE.
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Md5::Hex(std::string_view data) { return HexText::Encode(Raw(data)); }

}  // namespace vx
