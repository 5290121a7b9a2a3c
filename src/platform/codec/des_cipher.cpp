/*
 * Encrypts and decrypts byte strings with DES-CBC through OpenSSL's EVP interface. Both directions
 * go through Run, which checks key and IV, makes sure the providers are loaded, then fetches,
 * initialises, updates and finalises a cipher in that order. The constructor only logs a wrong
 * size, so Run checks again on each call. A fresh context per call means no chaining state carries
 * over between messages.
 */
#include "platform/codec/des_cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "platform/codec/crypto_providers.h"
#include "platform/core/log.h"

namespace vx {
namespace {

constexpr size_t kBlock = 8;

struct CipherFree {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

DesCipher::DesCipher(std::string_view key, std::string_view iv) : key_(key), iv_(iv) {
  if (key_.size() != kBlock || iv_.size() != kBlock) {
    Log::Error("DES needs an 8-byte key and an 8-byte IV (got " + std::to_string(key_.size()) + " and " +
               std::to_string(iv_.size()) + " bytes)");
  }
}

// An empty result means failure: padding makes even an empty plain text 8 bytes long.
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
  // Must come before the fetch below, which finds DES-CBC only among loaded providers.
  if (!CryptoProviders::EnsureLegacy()) {
    Log::Error(std::string(what) + " failed: OpenSSL's legacy provider is not available");
    return std::nullopt;
  }
  std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr));
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!cipher || !ctx) {
    Log::Error(std::string(what) + " failed: OpenSSL has no DES-CBC");
    return std::nullopt;
  }
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  const auto* iv = reinterpret_cast<const unsigned char*>(iv_.data());
  if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), key, iv, encrypt ? 1 : 0, nullptr) != 1) {
    Log::Error(std::string(what) + " failed: the cipher could not be set up");
    return std::nullopt;
  }
  // Padding adds 1 to 8 bytes: 5 bytes of input give 8, and 8 give 16, so one extra block is
  // enough.
  std::vector<unsigned char> out(input.size() + kBlock);
  int written = 0;
  int final_written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  // On decryption a failure here is a bad padding: the input was not ours or is damaged.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final_written) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  // Both counts are needed: decrypting 16 bytes that hold 11 of text gives 8 from the update and 3
  // from the final step, since the last block waits for its padding check.
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + final_written));
}

}  // namespace vx
