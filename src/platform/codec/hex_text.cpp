/*
 * Writes bytes as hex digits by table lookup, high half first: 0x2F gives "2f".
 */
#include "platform/codec/hex_text.h"

namespace vx {

std::string HexText::Encode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Unsigned, or bytes from 0x80 up could give a negative index.
    auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

}  // namespace vx
