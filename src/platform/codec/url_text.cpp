/*
 * Converts text to and from the forms used in web addresses. ParseQuery splits a query first and
 * passes each key and value through Decode, which relies on HexValue to spot valid escapes. Encode
 * and Base64Url work in the outward direction only.
 */
#include "platform/codec/url_text.h"

#include <cctype>

#include "platform/codec/base64.h"

namespace vx {
namespace {

// -1 marks a character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string UrlText::Encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // A space (0x20) becomes %20 here, not "+".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlText::Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

UrlText::Params UrlText::ParseQuery(std::string_view query) {
  Params out;
  while (!query.empty()) {
    size_t amp = query.find('&');
    // Split before decoding, so an escaped & or = (%26, %3D) stays inside its key or value.
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    std::string key = Decode(pair.substr(0, eq));
    // try_emplace keeps the first value: "a=1&a=2&b" gives a as 1 and b as empty text.
    if (!key.empty()) out.try_emplace(key, eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

std::string UrlText::Base64Url(std::string_view bytes) {
  std::string text = Base64::Encode(bytes);
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

}  // namespace vx
