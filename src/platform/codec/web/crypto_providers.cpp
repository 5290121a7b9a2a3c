// The web build has no OpenSSL providers: mbed TLS holds single DES itself.
#include "platform/codec/crypto_providers.h"

namespace vx {

bool CryptoProviders::EnsureLegacy() { return true; }

}  // namespace vx
