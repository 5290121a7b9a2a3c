/*
 * Rasterises glyphs on demand and packs them left to right, in rows, into a single-channel
 * texture. Get answers from the slot map, or places the glyph at the pen, uploads its coverage and
 * stores its texture coordinates. When no row is left, Reset empties the map and raises the flag
 * that TakeReset hands on; coordinates and Slot references obtained before that are stale.
 */
#include "platform/gl/gl_glyph_atlas.h"

#include <algorithm>
#include <vector>

#include "platform/ui/font.h"

namespace vx {

GlGlyphAtlas::GlGlyphAtlas(const GlApi& gl) : gl_(gl) {
  gl_.GenTextures(1, &texture_);
  Allocate(kFirstHeight);
}

void GlGlyphAtlas::Allocate(int height) {
  height_ = height;
  gl_.BindTexture(GL_TEXTURE_2D, texture_);
  std::vector<unsigned char> zero(static_cast<size_t>(kSize) * static_cast<size_t>(height), 0);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, height, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
}

GlGlyphAtlas::~GlGlyphAtlas() { gl_.DeleteTextures(1, &texture_); }

void GlGlyphAtlas::Reset() {
  slots_.clear();
  pen_x_ = pen_y_ = 1;
  row_height_ = 0;
  was_reset_ = true;
}

bool GlGlyphAtlas::TakeReset() {
  bool r = was_reset_;
  was_reset_ = false;
  return r;
}

const GlGlyphAtlas::Slot& GlGlyphAtlas::Get(const Font& font, char32_t cp, int pixel_size) {
  // The separators keep the numbers apart: size 12 with code point 65 would otherwise read the
  // same as size 126 with code point 5. Faces are told apart by name alone.
  std::string key = font.name();
  key += '\x1f';
  key += std::to_string(pixel_size);
  key += '\x1f';
  key += std::to_string(static_cast<std::uint32_t>(cp));
  auto it = slots_.find(key);
  if (it != slots_.end()) return it->second;

  Slot slot;
  auto glyph = font.Rasterize(cp, pixel_size);
  if (glyph && glyph->width > 0 && glyph->height > 0 && glyph->width < kSize - 2 && glyph->height < kSize - 2) {
    if (pen_x_ + glyph->width + 1 > kSize) {
      pen_x_ = 1;
      pen_y_ += row_height_ + 1;
      row_height_ = 0;
    }
    // Slots hold fractions of height_, so growing invalidates them all: row 128 is 0.5 of 256 but
    // 0.25 of 512. The retry ends because a glyph that passed the size test fits an empty atlas of
    // kSize (1 + 1021 + 1 = 1023).
    if (pen_y_ + glyph->height + 1 > height_) {
      Reset();
      if (height_ < kSize) Allocate(std::min(kSize, height_ * 2));
      return Get(font, cp, pixel_size);
    }
    gl_.BindTexture(GL_TEXTURE_2D, texture_);
    // With GL's default alignment of 4, a glyph 5 bytes wide would be read as if its rows were 8
    // bytes long.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, pen_x_, pen_y_, glyph->width, glyph->height, GL_RED, GL_UNSIGNED_BYTE,
                      glyph->coverage.data());
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    const float inv_u = 1.0f / kSize, inv_v = 1.0f / static_cast<float>(height_);
    slot.u0 = static_cast<float>(pen_x_) * inv_u;
    slot.v0 = static_cast<float>(pen_y_) * inv_v;
    slot.u1 = static_cast<float>(pen_x_ + glyph->width) * inv_u;
    slot.v1 = static_cast<float>(pen_y_ + glyph->height) * inv_v;
    slot.width = glyph->width;
    slot.height = glyph->height;
    slot.left = glyph->left;
    slot.top = glyph->top;
    slot.valid = true;
    pen_x_ += glyph->width + 1;
    row_height_ = std::max(row_height_, glyph->height);
  }
  // Glyphs without pixels are stored too, with valid still false, so they are not rasterised again
  // at each use.
  return slots_.emplace(std::move(key), slot).first->second;
}

}  // namespace vx
