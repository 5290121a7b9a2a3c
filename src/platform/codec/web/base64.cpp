// The web build's Base64: mbed TLS (built from Debian's source package) instead of OpenSSL, with
// the same rules for what is accepted (whitespace skipped, padding only at the end).
#include "platform/codec/base64.h"

#include <mbedtls/base64.h>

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
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  size_t written = 0;
  if (mbedtls_base64_encode(out.data(), out.size(), &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) != 0)
    return {};
  return std::string(reinterpret_cast<const char*>(out.data()), written);
}

std::optional<std::string> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  if (clean.empty()) return std::string();
  size_t padding = 0;
  while (padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i < clean.size() - padding; ++i) {
    if (!IsAlphabet(clean[i])) return std::nullopt;
  }
  std::vector<unsigned char> out(clean.size() / 4 * 3 + 1);
  size_t written = 0;
  if (mbedtls_base64_decode(out.data(), out.size(), &written, reinterpret_cast<const unsigned char*>(clean.data()),
                            clean.size()) != 0)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), written);
}

}  // namespace vx
