// The web build's DES-CBC with PKCS#7 padding: mbed TLS (built from Debian's source package)
// instead of OpenSSL, the padding done here as OpenSSL does it.
#include "platform/codec/des_cipher.h"

#include <mbedtls/des.h>

#include <vector>

#include "platform/core/log.h"

namespace vx {
namespace {

constexpr size_t kBlock = 8;

// Ties the mbed TLS context to a scope, so the returns in Run after its creation also free the key
// schedule.
struct DesContext {
  mbedtls_des_context ctx;
  DesContext() { mbedtls_des_init(&ctx); }
  ~DesContext() { mbedtls_des_free(&ctx); }
};

}  // namespace

DesCipher::DesCipher(std::string_view key, std::string_view iv) : key_(key), iv_(iv) {
  if (key_.size() != kBlock || iv_.size() != kBlock) {
    Log::Error("DES needs an 8-byte key and an 8-byte IV (got " + std::to_string(key_.size()) + " and " +
               std::to_string(iv_.size()) + " bytes)");
  }
}

// An empty result means failure: padding gives even an empty text a full block, so a successful
// run yields at least 8 bytes.
std::string DesCipher::Encrypt(std::string_view plain) const { return Run(plain, true).value_or(std::string()); }

std::optional<std::string> DesCipher::Decrypt(std::string_view cipher) const {
  if (cipher.empty() || cipher.size() % kBlock != 0) return std::nullopt;
  return Run(cipher, false);
}

std::optional<std::string> DesCipher::Run(std::string_view input, bool encrypt) const {
  const char* what = encrypt ? "DES encryption" : "DES decryption";
  if (key_.size() != kBlock || iv_.size() != kBlock) {
    Log::Error(std::string(what) + " refused: the key or IV is not 8 bytes");
    return std::nullopt;
  }
  DesContext des;
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  // DES decryption applies the subkeys in reverse order, so the schedule has to match the
  // direction given to the CBC call below.
  if ((encrypt ? mbedtls_des_setkey_enc(&des.ctx, key) : mbedtls_des_setkey_dec(&des.ctx, key)) != 0) {
    Log::Error(std::string(what) + " failed: the key could not be set");
    return std::nullopt;
  }
  std::vector<unsigned char> data(input.begin(), input.end());
  if (encrypt) {
    const size_t pad = kBlock - data.size() % kBlock;  // 1..8: a whole block when already aligned
    // Example: 13 bytes leave 5 in the last block, so three bytes of value 3 are added and the
    // total is 16.
    data.insert(data.end(), pad, static_cast<unsigned char>(pad));
  }
  std::vector<unsigned char> out(data.size());
  unsigned char iv[kBlock];
  // The CBC call advances the IV in place; working on a local copy keeps iv_ unchanged for the
  // next message.
  std::copy(iv_.begin(), iv_.end(), iv);
  if (mbedtls_des_crypt_cbc(&des.ctx, encrypt ? MBEDTLS_DES_ENCRYPT : MBEDTLS_DES_DECRYPT, data.size(), iv,
                            data.data(), out.data()) != 0) {
    Log::Error(std::string(what) + " failed in mbed TLS");
    return std::nullopt;
  }
  if (!encrypt) {
    // A bad padding: the input was not ours or is damaged.
    const unsigned char pad = out.back();
    if (pad == 0 || pad > kBlock) return std::nullopt;
    // The last pad bytes must all carry the count: an ending of 3 3 3 is cut off, 1 3 3 is
    // rejected. Decrypt admits whole blocks, at least one, so the start index cannot fall below
    // zero.
    for (size_t i = out.size() - pad; i < out.size(); ++i)
      if (out[i] != pad) return std::nullopt;
    out.resize(out.size() - pad);
  }
  return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

}  // namespace vx
