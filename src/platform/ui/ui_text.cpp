/*
 * Holds a text element's string and style and lays them out only when asked. Bind and the setters
 * change these and drop the cached layout; layout() builds it again on the next read, or when the
 * rectangle's size has changed. Text from either way in passes through Checked first.
 */
#include "platform/ui/ui_text.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/ui_system.h"

namespace vx {
namespace {
// Returns valid UTF-8 whatever comes in: broken text is decoded and encoded again, which leaves
// U+FFFD in place of bad bytes.
std::string Checked(std::string text, const Component& where) {
  bool valid = true;
  Utf8::Decode(text, &valid);
  if (!valid) {
    Log::Warning("Text on " + where.gameObject().Path() + ": the text is not valid UTF-8; broken bytes show as U+FFFD");
    text = Utf8::Encode(Utf8::Decode(text));
  }
  return text;
}
}  // namespace

void Text::Bind(FieldBinder& b) {
  UiGraphic::Bind(b);
  b.Field("text", text_);
  b.Field("font", style_.font);
  b.Field("fontSize", style_.size);
  b.Field("alignment", style_.alignment,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
           "LowerCenter", "LowerRight"});
  b.Field("richText", style_.richText);
  b.Field("wrap", style_.wrap);
  b.Field("lineSpacing", style_.lineSpacing);
  text_ = Checked(std::move(text_), *this);
  // Written as !(x > 0) so that NaN is caught along with zero and negative sizes.
  if (!(style_.size > 0) || !std::isfinite(style_.size)) style_.size = 14;
  if (!(style_.lineSpacing > 0) || !std::isfinite(style_.lineSpacing)) style_.lineSpacing = 1;
  Invalidate();
}

void Text::SetText(std::string text) {
  text = Checked(std::move(text), *this);
  // Compared after the check, so setting the same text again keeps the layout.
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void Text::SetFont(std::string name) {
  style_.font = std::move(name);
  Invalidate();
}

void Text::SetFontSize(float size) {
  // A bad size leaves the current one, unlike Bind, which falls back to 14.
  if (!(size > 0) || !std::isfinite(size)) return;
  style_.size = size;
  Invalidate();
}

void Text::SetAlignment(TextAnchor a) {
  style_.alignment = a;
  Invalidate();
}

void Text::SetRichText(bool on) {
  style_.richText = on;
  Invalidate();
}

void Text::SetWrap(bool on) {
  style_.wrap = on;
  Invalidate();
}

const TextLayout& Text::layout() const {
  // May itself run a UI layout.
  Vec2 box = engine().System<UiSystem>().SizeOf(gameObject());
  if (!layout_valid_ || box.x != layout_box_.x || box.y != layout_box_.y) {
    layout_ = TextLayout::Build(text_, style_, box);
    layout_box_ = box;
    layout_valid_ = true;
  }
  return layout_;
}

Vec2 Text::preferredSize() const {
  // Built apart from the cache, which stays as it was.
  TextLayout unwrapped = TextLayout::Build(text_, style_, {0, 0});
  return {unwrapped.width, unwrapped.height};
}

std::string Text::PlainText() const { return style_.richText ? TextLayout::StripTags(text_) : text_; }

}  // namespace vx
