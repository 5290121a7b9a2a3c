/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of whatever is not valid.
 * Decode checks each sequence and can report whether the whole text was well formed; Append
 * applies the same limits when writing, so a bad code point never reaches the output. Truncate
 * joins the two, and thus also replaces broken bytes in text that is short enough already.
 */
#include "platform/core/utf8.h"

namespace vx {
namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::u32string Utf8::Decode(std::string_view text, bool* valid) {
  std::u32string out;
  out.reserve(text.size());
  bool ok = true;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    // min is the smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80,
    // and is refused.
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ok = false;
      ++i;
      continue;
    }
    if (i + extra >= text.size()) {  // the text ends inside the sequence
      out.push_back(kReplacement);
      ok = false;
      break;
    }
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(text[i + k]);
      if (!IsContinuation(n)) {
        good = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives U+00E9.
      cp = (cp << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused like broken bytes.
    if (!good || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ok = false;
      // Just the lead byte is skipped, so decoding resumes at the next one: E2 41 42 becomes
      // U+FFFD, A, B.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  if (valid) *valid = ok;
  return out;
}

// The lead byte tells the length and the rest carry six bits each, highest first: U+20AC is
// written as E2 82 AC.
void Utf8::Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) Append(out, cp);
  return out;
}

// The count is in code points, not bytes, so a multi-byte character is never cut in half.
std::string Utf8::Truncate(std::string_view text, size_t count) {
  std::u32string points = Decode(text);
  if (points.size() <= count) return Encode(points);
  points.resize(count);
  return Encode(points);
}

}  // namespace vx
