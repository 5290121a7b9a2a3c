#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/gl/gl_api.h"

namespace vx {

class Font;

/// Rasterised glyphs packed in rows into one 8-bit texture, kSize wide. It starts kFirstHeight
/// high (the menus' texts fit) and, when full, doubles its height up to kSize; full at kSize it
/// is emptied and filled again with what the next frames need (text rarely changes size). Each
/// growth empties it too, so the texts drawn so far are drawn again, as after an emptying.
class GlGlyphAtlas {
 public:
  struct Slot {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture coordinates (v0 is the glyph's top)
    int width = 0, height = 0, left = 0, top = 0;
    bool valid = false;  ///< false for glyphs with no pixels (spaces) or that failed to render
  };
  static constexpr int kSize = 1024;
  static constexpr int kFirstHeight = 256;

  explicit GlGlyphAtlas(const GlApi& gl);
  ~GlGlyphAtlas();
  GlGlyphAtlas(const GlGlyphAtlas&) = delete;
  GlGlyphAtlas& operator=(const GlGlyphAtlas&) = delete;

  /// The glyph of that face and pixel size, rasterised and packed on first use.
  const Slot& Get(const Font& font, char32_t code_point, int pixel_size);
  GLuint texture() const { return texture_; }
  int height() const { return height_; }
  /// True when the atlas was emptied since the last call (texts drawn earlier this frame must
  /// be drawn again; the renderer simply retries once).
  bool TakeReset();

 private:
  void Reset();
  /// Makes the texture `height` high, empty.
  void Allocate(int height);
  const GlApi& gl_;
  GLuint texture_ = 0;
  int height_ = 0;
  int pen_x_ = 1, pen_y_ = 1, row_height_ = 0;
  bool was_reset_ = false;
  std::unordered_map<std::string, Slot> slots_;
};

}  // namespace vx
