#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// Single DES in CBC mode with PKCS#7 padding (the encrypted preferences' cipher).
/// DES comes from OpenSSL's legacy provider; when it cannot be loaded every call fails with a
/// logged error instead of crashing.
class DesCipher {
 public:
  /// Key and IV of exactly 8 bytes each; other sizes make every call fail (error logged).
  DesCipher(std::string_view key, std::string_view iv);

  /// Cipher bytes (a multiple of 8, at least 8); empty when DES is unavailable or the key is bad.
  std::string Encrypt(std::string_view plain) const;
  /// Plain bytes; nullopt on a length that is not a positive multiple of 8, bad padding, or
  /// when DES is unavailable.
  std::optional<std::string> Decrypt(std::string_view cipher) const;

 private:
  std::optional<std::string> Run(std::string_view input, bool encrypt) const;

  std::string key_;
  std::string iv_;
};

}  // namespace vx
