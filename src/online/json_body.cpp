/*
 * Builds the object text member by member: Add lets Key write the comma and the quoted key, then
 * appends the value. The closing brace is not stored, so members can still be added after Text was
 * called.
 */
#include "online/json_body.h"

#include <cstdio>

#include "platform/core/utf8.h"

namespace vx {
namespace {

void AppendUnit(std::string& out, unsigned unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
  out += buf;
}

}  // namespace

std::string JsonBody::Quote(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (char32_t c : Utf8::Decode(utf8)) {
    switch (c) {
      // Each continue goes on to the next character, past the range test below.
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\b': out += "\\b"; continue;
      case U'\f': out += "\\f"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      default: break;
    }
    if (c >= 32 && c <= 126) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      char32_t v = c - 0x10000;
      AppendUnit(out, 0xD800 + (v >> 10));
      AppendUnit(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnit(out, c);
    }
  }
  out += '"';
  return out;
}

void JsonBody::Key(std::string_view key) {
  // A length of 1 is the opening brace alone, so the first member gets no comma.
  if (text_.size() > 1) text_ += ',';
  text_ += Quote(key);
  text_ += ':';
}

JsonBody& JsonBody::Add(std::string_view key, std::string_view value) {
  Key(key);
  text_ += Quote(value);
  return *this;
}

JsonBody& JsonBody::Add(std::string_view key, int32_t value) {
  Key(key);
  text_ += std::to_string(value);
  return *this;
}

}  // namespace vx
