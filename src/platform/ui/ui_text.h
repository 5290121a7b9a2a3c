#pragma once
#include <string>
#include <string_view>

#include "platform/ui/text_layout.h"
#include "platform/ui/ui_graphic.h"

namespace vx {

/// A text element: UTF-8 with <b>bold</b> tags and line breaks, a font and size (canvas units),
/// an alignment in its rectangle, a colour. Measured with the real font (see Font).
class Text : public UiGraphic {
 public:
  static constexpr std::string_view kTypeName = "Text";
  Text() : UiGraphic(false) {}
  void Bind(FieldBinder& b) override;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const std::string& font() const { return style_.font; }
  void SetFont(std::string name);
  float fontSize() const { return style_.size; }
  void SetFontSize(float size);
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor a);
  bool richText() const { return style_.richText; }
  void SetRichText(bool on);
  bool wrap() const { return style_.wrap; }
  void SetWrap(bool on);
  float lineSpacing() const { return style_.lineSpacing; }
  const TextStyle& style() const { return style_; }

  /// Lines and runs placed in the element's current rectangle (canvas units, from its lower-left).
  const TextLayout& layout() const;
  /// Size the text needs without wrapping.
  Vec2 preferredSize() const;
  /// The text as the player reads it: the tags removed when rich text is on.
  std::string PlainText() const;

 private:
  void Invalidate() { layout_valid_ = false; }
  std::string text_;
  TextStyle style_;
  mutable TextLayout layout_;
  mutable bool layout_valid_ = false;
  mutable Vec2 layout_box_{-1, -1};
};

}  // namespace vx
