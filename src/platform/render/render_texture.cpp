/*
 * Keeps size, pixels and version in step: a changed size drops the pixels, and an accepted buffer
 * must fit the current size.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

namespace vx {

RenderTexture::RenderTexture(std::string name, int width, int height) : name_(std::move(name)) {
  SetSize(width, height);
}

void RenderTexture::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // The version test lets the constructor's first call through even at 1 by 1, the members'
  // defaults.
  if (width == width_ && height == height_ && version_ > 0) return;
  width_ = width;
  height_ = height;
  pixels_.clear();
  ++version_;
}

bool RenderTexture::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) return false;
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

}  // namespace vx
