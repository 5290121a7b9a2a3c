// The web build's MD5: mbed TLS (built from Debian's source package) instead of OpenSSL.
#include "platform/codec/md5.h"

#include <mbedtls/md5.h>

#include "platform/codec/hex_text.h"
#include "platform/core/log.h"

namespace vx {

std::string Md5::Raw(std::string_view data) {
  unsigned char digest[16];
  if (mbedtls_md5_ret(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest) != 0) {
    Log::Error("MD5 digest failed in mbed TLS");
    return {};
  }
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string Md5::Hex(std::string_view data) { return HexText::Encode(Raw(data)); }

}  // namespace vx
