#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace vx {

/// Where text sits in its rectangle (the nine anchors of a box).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// How a text is set: font, size, alignment, tags, wrapping.
struct TextStyle {
  std::string font = "DejaVuSans";
  float size = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;   ///< <b>...</b> switches to the bold face
  bool wrap = true;       ///< lines wider than the box break at spaces
  float lineSpacing = 1;  ///< multiple of the font's line height
};

/// A stretch of one line in one face. Positions are in the text's units (canvas units), from the
/// box's lower-left corner, y up.
struct TextRun {
  std::string text;  ///< UTF-8
  bool bold = false;
  float x = 0;       ///< pen position where the run starts
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float x = 0;         ///< left edge after alignment
  float width = 0;     ///< without trailing spaces
  float baseline = 0;  ///< y of the baseline
};

/// Text broken into lines and runs and placed in a box, measured with the real font.
class TextLayout {
 public:
  std::vector<TextLine> lines;
  float width = 0;   ///< widest line
  float height = 0;  ///< lines × line height
  float lineHeight = 0;
  float ascender = 0;
  TextStyle style;

  /// Lays out UTF-8 text in a box of the given size (a box width of 0 or less never wraps).
  static TextLayout Build(std::string_view text, const TextStyle& style, Vec2 box);
  /// The width of one line of text in this style, its trailing spaces included (a caret's place).
  static float MeasureWidth(std::string_view text, const TextStyle& style);
  /// The text with the rich-text tags it understands removed.
  static std::string StripTags(std::string_view text);
  /// Every line's text joined with '\n' (tags removed), as the player reads it.
  std::string PlainText() const;
};

}  // namespace vx
