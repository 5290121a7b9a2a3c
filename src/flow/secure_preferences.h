#pragma once
#include <string>
#include <string_view>

namespace vx {

class Preferences;

/// Encrypted values in the plain preference store: the value's text, encrypted with DES-CBC
/// (PKCS#7 padding) under a key and IV derived from a password, stored as Base64 text.
/// Key = the first 8 bytes of MD5(password), IV = the last 8 bytes (docs/flow.md).
class SecurePreferences {
 public:
  explicit SecurePreferences(Preferences& prefs) : prefs_(prefs) {}

  /// What a stored value is: absent, present but not readable with the password, or readable.
  enum class State { Absent, Unreadable, Readable };

  /// Stores the value encrypted (in memory until the store is saved). An empty password is
  /// refused (error line, nothing stored): a secret is never kept under no password.
  bool SetString(std::string_view key, std::string_view value, std::string_view password);
  /// Whether the key is absent, unreadable (damaged, another password, empty password) or readable.
  State StateOf(std::string_view key, std::string_view password) const;
  /// The decrypted text; empty when the key is absent or the value cannot be decrypted.
  std::string GetString(std::string_view key, std::string_view password) const;
  /// The same, with `defaultValue` when the key is absent.
  std::string GetString(std::string_view key, std::string_view defaultValue, std::string_view password) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  /// Writes the integer in decimal, encrypted.
  bool SetInt(std::string_view key, int value, std::string_view password);
  /// The decrypted text as a 32-bit integer; 0 when absent, undecryptable or not a number.
  int GetInt(std::string_view key, std::string_view password) const;
  bool IsInt(std::string_view key, std::string_view password) const;
  bool SetFloat(std::string_view key, float value, std::string_view password);
  /// The decrypted text as a number; 0 when absent, undecryptable or not a number.
  float GetFloat(std::string_view key, std::string_view password) const;
  bool IsFloat(std::string_view key, std::string_view password) const;

  /// The stored text for a plain value (Base64 of the cipher bytes); empty when encryption fails.
  static std::string Encrypt(std::string_view plain, std::string_view password);
  /// The plain text behind stored text; false when it cannot be decoded or decrypted.
  static bool Decrypt(std::string_view stored, std::string_view password, std::string& plain);

 private:
  Preferences& prefs_;
};

}  // namespace vx
