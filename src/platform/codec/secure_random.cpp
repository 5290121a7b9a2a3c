/*
 * Fills a string with OpenSSL's random bytes; callers must treat an empty result for a nonzero
 * count as failure.
 */
#include "platform/codec/secure_random.h"

#include <openssl/rand.h>

#include "platform/core/log.h"

namespace vx {

std::string SecureRandom::Bytes(std::size_t count) {
  std::string raw(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(count)) != 1) {
    Log::Error("no random bytes from OpenSSL");
    return {};
  }
  return raw;
}

}  // namespace vx
