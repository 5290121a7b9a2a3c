/*
 * Cuts an RGBA picture into 4 × 4 tiles and has stb_dxt compress them one by one into a buffer
 * sized beforehand. Size and Encode must agree on rounding up and on bytes per block, since the
 * write pointer simply advances block by block.
 */
#include "platform/gl/dxt_image.h"

#include <algorithm>

#include "platform/codec/image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
#pragma GCC diagnostic pop

namespace vx {

size_t DxtImage::Size(int width, int height, bool opaque) {
  // A 5 × 5 picture takes 2 × 2 blocks: 32 bytes opaque, 64 with alpha.
  const size_t blocks = static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4);
  return blocks * (opaque ? 8 : 16);
}

bool DxtImage::IsOpaque(const Image& image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    if (image.pixels[i] != 255) return false;
  return true;
}

DxtImage DxtImage::Encode(const Image& image, bool opaque) {
  DxtImage out;
  out.width = image.width;
  out.height = image.height;
  out.opaque = opaque;
  out.blocks.resize(Size(image.width, image.height, out.opaque));
  const size_t block_bytes = out.opaque ? 8 : 16;
  std::uint8_t* dest = out.blocks.data();
  std::uint8_t block[64];
  for (int by = 0; by < image.height; by += 4) {
    for (int bx = 0; bx < image.width; bx += 4) {
      for (int y = 0; y < 4; ++y) {
        // Past the edge the last row repeats: with height 5, rows 4 to 7 all read row 4.
        const int py = std::min(by + y, image.height - 1);
        for (int x = 0; x < 4; ++x) {
          const int px = std::min(bx + x, image.width - 1);
          const std::uint8_t* p = &image.pixels[(static_cast<size_t>(py) * image.width + px) * 4];
          std::copy(p, p + 4, block + (y * 4 + x) * 4);
        }
      }
      // With 0 the alpha bytes are left out of the block.
      stb_compress_dxt_block(dest, block, out.opaque ? 0 : 1, STB_DXT_HIGHQUAL);
      dest += block_bytes;
    }
  }
  return out;
}

}  // namespace vx
