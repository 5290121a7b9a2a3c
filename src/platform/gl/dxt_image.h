#pragma once
#include <cstdint>
#include <vector>

namespace vx {

class Image;

/// A picture in S3TC blocks, for a context that takes them: each 4 × 4 pixels in 8 bytes (DXT1,
/// when every pixel is opaque) or 16 bytes (DXT5, with alpha): an eighth or a quarter of the
/// memory of RGBA, in the driver as on the graphics card.
struct DxtImage {
  int width = 0, height = 0;
  bool opaque = true;                ///< DXT1; otherwise DXT5
  std::vector<std::uint8_t> blocks;  ///< rows of blocks, top first, as the picture's rows

  /// Every pixel opaque: DXT1 will do.
  static bool IsOpaque(const Image& image);
  /// Encodes a picture in DXT1 (opaque) or DXT5 blocks (edges past a multiple of 4 repeat the
  /// last row and column). Every level of a texture takes the kind of its first.
  static DxtImage Encode(const Image& image, bool opaque);
  /// Bytes of a level of that size in that kind of blocks.
  static size_t Size(int width, int height, bool opaque);
};

}  // namespace vx
