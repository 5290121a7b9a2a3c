#pragma once
#include <cstdint>
#include <vector>

namespace vx {

class Image;

/// Pixels an interface element shows (a downloaded picture, a camera's render): RGBA, 8 bits a
/// channel, rows from top to bottom. The version grows with every change so a renderer knows
/// when to upload it again.
class Texture {
 public:
  Texture() = default;
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint64_t version() const { return version_; }
  /// True when it has a size and pixels to show.
  bool HasPixels() const { return width_ > 0 && height_ > 0 && !pixels_.empty(); }

  /// New size, cleared to transparent black; sizes below 1 give an empty texture.
  void Resize(int width, int height);
  /// Takes width * height * 4 bytes; false (and no change) when the buffer does not match.
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// Copies a decoded picture; false when the picture is not valid.
  bool SetFromImage(const Image& image);
  /// Marks the pixels as changed after writing them through mutablePixels().
  void MarkChanged() { ++version_; }
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace vx
