/*
 * Converts between bytes and padded Base64 text using OpenSSL's block functions. Decoding strips
 * whitespace, checks length, padding and alphabet itself, and only then calls OpenSSL, so
 * malformed text ends as nullopt while empty text is a valid empty result.
 */
#include "platform/codec/base64.h"

#include <openssl/evp.h>

#include <vector>

namespace vx {
namespace {

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Every 3 bytes, rounded up, become 4 characters, plus one for the terminating NUL that OpenSSL
  // writes: 5 bytes need 8 + 1.
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

std::optional<std::string> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  // Must come before the padding scan, which indexes back from the last character.
  if (clean.empty()) return std::string();
  // Padding: at most two '=' and only at the very end.
  size_t padding = 0;
  while (padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
  // A third '=' or one in the middle is caught here: "A===" counts two as padding and fails on the
  // remaining one.
  for (size_t i = 0; i < clean.size() - padding; ++i) {
    if (!IsAlphabet(clean[i])) return std::nullopt;
  }
  std::vector<unsigned char> out(clean.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes; drop them.
  size_t length = static_cast<size_t>(n) - padding;
  // "TWE=" decodes to 3 bytes with 1 padding, leaving the 2 bytes "Ma".
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

}  // namespace vx
