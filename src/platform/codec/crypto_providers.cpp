/*
 * Loads two OpenSSL providers at most once per process and remembers whether both came up. Callers
 * enter through EnsureLegacy, which runs LoadBoth under a once-flag and hands back the stored
 * result. A failed load is remembered too, so later calls return false without trying again.
 */
#include "platform/codec/crypto_providers.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/core/log.h"

namespace vx {
namespace {

std::string OpenSslErrorText() {
  // Takes the oldest queued error; the later ones are dropped below so they cannot show up in the
  // next message.
  unsigned long code = ERR_get_error();
  if (code == 0) return "no detail from OpenSSL";
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  ERR_clear_error();
  return buf;
}

bool LoadBoth() {
  // The handles stay loaded for the whole run: ciphers fetched from them must stay valid.
  OSSL_PROVIDER* def = OSSL_PROVIDER_load(nullptr, "default");
  if (def == nullptr) {
    Log::Error("OpenSSL's default provider could not be loaded: " + OpenSslErrorText());
  }
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  if (legacy == nullptr) {
    const char* dir = std::getenv("OPENSSL_MODULES");
    Log::Error("OpenSSL's legacy provider could not be loaded (" + OpenSslErrorText() +
               "); DES is unavailable. Check that legacy.so is in " +
               (dir != nullptr ? std::string(dir) + " (OPENSSL_MODULES)" : std::string("OpenSSL's modules folder")));
    return false;
  }
  // Legacy alone is not success: default must be there too.
  return def != nullptr;
}

}  // namespace

bool CryptoProviders::EnsureLegacy() {
  static std::once_flag once;
  static bool available = false;
  std::call_once(once, [] { available = LoadBoth(); });
  return available;
}

}  // namespace vx
