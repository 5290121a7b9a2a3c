// The web build's random bytes: the browser's crypto.getRandomValues, through getentropy.
#include "platform/codec/secure_random.h"

#include <unistd.h>

#include "platform/core/log.h"

namespace vx {

std::string SecureRandom::Bytes(std::size_t count) {
  std::string raw(count, '\0');
  for (std::size_t done = 0; done < count;) {
    const std::size_t chunk = std::min<std::size_t>(256, count - done);  // getentropy's limit
    if (getentropy(raw.data() + done, chunk) != 0) {
      Log::Error("no random bytes from the browser");
      return {};
    }
    done += chunk;
  }
  return raw;
}

}  // namespace vx
