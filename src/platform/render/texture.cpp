/*
 * Resize turns a size it cannot accept into an empty texture, while SetPixels refuses it and keeps
 * the old picture; SetFromImage goes through SetPixels.
 */
#include "platform/render/texture.h"

#include "platform/codec/image.h"

namespace vx {

Texture::Texture(int width, int height) { Resize(width, height); }

void Texture::Resize(int width, int height) {
  // Multiplied in 64 bits: 65536 * 65536 would overflow an int before the limit is compared.
  if (width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > Image::kMaxPixels) {
    width = height = 0;
  }
  width_ = width;
  height_ = height;
  // Rewrites every byte, so resizing to the same size also clears the picture.
  pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
  ++version_;
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > Image::kMaxPixels ||
      rgba.size() != static_cast<size_t>(width) * height * 4)
    return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

bool Texture::SetFromImage(const Image& image) {
  if (!image.IsValid()) return false;
  return SetPixels(image.width, image.height, image.pixels);
}

}  // namespace vx
