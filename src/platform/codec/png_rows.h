#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/image.h"

namespace vx {

/// PNG decoding row by row (libpng): each row goes straight into the result, halved on the way
/// when the picture is drawn small, so neither the full size nor a second copy is ever held.
class PngRows {
 public:
  /// Decodes PNG bytes halved `halvings` times (each as Image::Halved does). `handled` is false
  /// when this decoder leaves the picture to Image's whole-picture one (an interlaced PNG, whose
  /// rows come in passes, or a build without libpng); otherwise nullopt means damaged, `error`
  /// saying why.
  static std::optional<Image> Decode(std::string_view bytes, int halvings, bool& handled, std::string& error);
};

}  // namespace vx
