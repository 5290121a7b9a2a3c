#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx {

/// A typeface read with FreeType, for measuring text and, for the renderer, rasterising glyphs.
/// Sizes are in the caller's units (canvas units when measuring, pixels when rasterising).
/// Fonts are found by name under the assets' Fonts/ folder, then among the system's DejaVu fonts.
class Font {
 public:
  /// One rasterised glyph: an 8-bit coverage bitmap, rows from top to bottom.
  struct Glyph {
    int width = 0, height = 0;
    int left = 0, top = 0;  ///< bitmap offset from the pen position (top is above the baseline)
    float advance = 0;      ///< pixels to the next pen position
    std::vector<std::uint8_t> coverage;
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The font of that name ("DejaVuSans", "DejaVuSans-Bold"), loaded once. A name with no readable
  /// file warns once and gives a stand-in that measures every character as 0.6 of the size.
  static Font& Get(std::string_view name);
  /// The interface's font: DejaVu Sans, regular or bold.
  static Font& Default(bool bold = false);
  /// The bold face that goes with a font name ("X" -> "X-Bold").
  static std::string BoldName(std::string_view name);

  const std::string& name() const { return name_; }
  /// False for the stand-in used when the font file is missing.
  bool IsLoaded() const;
  bool HasGlyph(char32_t code_point) const;
  /// Horizontal advance of one character at the given size.
  float Advance(char32_t code_point, float size) const;
  /// Kerning adjustment between two characters at the given size (0 without kerning data).
  float Kerning(char32_t left, char32_t right, float size) const;
  /// Width of a run of text on one line, kerning included.
  float MeasureWidth(std::u32string_view text, float size) const;
  /// Distance between two baselines, and the height above and below the baseline.
  float LineHeight(float size) const;
  float Ascender(float size) const;
  float Descender(float size) const;  ///< positive: the depth below the baseline
  /// A glyph rasterised at a pixel size; nullopt for the stand-in or a failed render.
  std::optional<Glyph> Rasterize(char32_t code_point, int pixel_size) const;

 private:
  struct Face;
  explicit Font(std::string name);
  std::string name_;
  std::unique_ptr<Face> face_;
  mutable std::unordered_map<char32_t, int> advances_;  // font units
};

}  // namespace vx
