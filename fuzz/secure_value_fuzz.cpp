// One encrypted value (Base64 of DES-CBC), both ways: as stored text it decrypts or is refused,
// never a crash, and what decrypts re-encrypts to the same; as a value to store, it comes back
// whole from its stored text.
#include "flow/secure_preferences.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  constexpr std::string_view kPassword = "ThemePassword123456";
  std::string_view text = vx::fuzz::AsText(data, size);
  std::string plain, back;
  if (vx::SecurePreferences::Decrypt(text, kPassword, plain)) {
    if (!vx::SecurePreferences::Decrypt(vx::SecurePreferences::Encrypt(plain, kPassword), kPassword, back) ||
        back != plain)
      __builtin_trap();
  }
  std::string stored = vx::SecurePreferences::Encrypt(text, kPassword);
  if (!vx::SecurePreferences::Decrypt(stored, kPassword, back) || back != text) __builtin_trap();
  return 0;
}
