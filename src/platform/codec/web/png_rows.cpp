// The web build has no libpng: every PNG goes to Image's whole-picture decoder, halved after.
#include "platform/codec/png_rows.h"

namespace vx {

std::optional<Image> PngRows::Decode(std::string_view, int, bool& handled, std::string&) {
  handled = false;
  return std::nullopt;
}

}  // namespace vx
