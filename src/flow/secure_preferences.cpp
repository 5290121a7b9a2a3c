/*
 * Keeps preference values encrypted under a password the caller supplies. A write turns the value
 * into text, encrypts it with DES and stores the result as Base64 under the unencrypted key; a
 * read undoes these steps in reverse. The number methods are thin layers over the string ones and
 * share their failure handling. Nothing here flushes the preferences, so a caller that needs the
 * change written out at once must do that itself.
 */
#include "flow/secure_preferences.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "catalogue/text_parsing.h"
#include "platform/core/number_text.h"
#include "platform/codec/base64.h"
#include "platform/codec/des_cipher.h"
#include "platform/codec/md5.h"
#include "platform/core/log.h"
#include "platform/services/preferences.h"

namespace vx {
namespace {

// Key and IV both come from one MD5 of the password: the first half keys DES, the second is the IV.
DesCipher CipherFor(std::string_view password) {
  // The pair is derived again from the password on each call, so only the cipher text has to be
  // stored; reading needs the same password that was used for writing.
  std::string digest = Md5::Raw(password);
  if (digest.size() != 16) return DesCipher({}, {});  // fails every call, with its own log line
  return DesCipher(std::string_view(digest).substr(0, 8), std::string_view(digest).substr(8, 8));
}

std::optional<float> ParseFloat(std::string_view text) { return NumberText::ParseFiniteFloat(text); }

std::string FloatText(float value) { return NumberText::Format(value); }

}  // namespace

std::string SecurePreferences::Encrypt(std::string_view plain, std::string_view password) {
  std::string cipher = CipherFor(password).Encrypt(plain);
  return cipher.empty() ? std::string() : Base64::Encode(cipher);
}

// Fails on text that is not Base64, on empty data and on bytes the cipher rejects; plain is
// assigned only on success.
bool SecurePreferences::Decrypt(std::string_view stored, std::string_view password, std::string& plain) {
  auto bytes = Base64::Decode(stored);
  if (!bytes || bytes->empty()) return false;
  auto text = CipherFor(password).Decrypt(*bytes);
  if (!text) return false;
  plain = std::move(*text);
  return true;
}

// Both refusals come before the write, so an earlier value under the key stays as it was.
bool SecurePreferences::SetString(std::string_view key, std::string_view value, std::string_view password) {
  if (password.empty()) {
    Log::Error("secure preferences: refused to store \"" + std::string(key) + "\" without a password");
    return false;
  }
  std::string stored = Encrypt(value, password);
  if (stored.empty()) {
    Log::Error("secure preferences: \"" + std::string(key) + "\" could not be encrypted; not stored");
    return false;
  }
  prefs_.SetString(key, stored);
  return true;
}

// Tells a missing entry from one that does not decrypt, which an empty string from GetString
// cannot do. An empty password makes a present entry Unreadable.
SecurePreferences::State SecurePreferences::StateOf(std::string_view key, std::string_view password) const {
  auto stored = prefs_.GetText(key);
  if (!stored) return State::Absent;
  std::string plain;
  if (password.empty() || !Decrypt(*stored, password, plain)) return State::Unreadable;
  return State::Readable;
}

std::string SecurePreferences::GetString(std::string_view key, std::string_view password) const {
  return GetString(key, {}, password);
}

// The default serves a missing key only. With a default of "5", an absent entry gives "5", but one
// that does not decrypt gives an empty string.
std::string SecurePreferences::GetString(std::string_view key, std::string_view defaultValue,
                                         std::string_view password) const {
  auto stored = prefs_.GetText(key);
  if (!stored) return std::string(defaultValue);
  std::string plain;
  if (password.empty() || !Decrypt(*stored, password, plain)) return {};  // tampered or written under another password
  return plain;
}

bool SecurePreferences::HasKey(std::string_view key) const { return prefs_.HasKey(key); }

void SecurePreferences::DeleteKey(std::string_view key) { prefs_.DeleteKey(key); }

bool SecurePreferences::SetInt(std::string_view key, int value, std::string_view password) {
  return SetString(key, std::to_string(value), password);
}

// A stored 0 and text that does not parse both give 0; IsInt separates the two, at the price of
// decrypting again. GetFloat and IsFloat pair up the same way.
int SecurePreferences::GetInt(std::string_view key, std::string_view password) const {
  return ParseInt32(GetString(key, password)).value_or(0);
}

bool SecurePreferences::IsInt(std::string_view key, std::string_view password) const {
  return ParseInt32(GetString(key, password)).has_value();
}

bool SecurePreferences::SetFloat(std::string_view key, float value, std::string_view password) {
  return SetString(key, FloatText(value), password);
}

float SecurePreferences::GetFloat(std::string_view key, std::string_view password) const {
  return ParseFloat(GetString(key, password)).value_or(0.0f);
}

bool SecurePreferences::IsFloat(std::string_view key, std::string_view password) const {
  return ParseFloat(GetString(key, password)).has_value();
}

}  // namespace vx
