/*
 * Edits one line of UTF-8 text by code points: an edit decodes text_, changes it at caret_,
 * encodes it again, then calls Show, which refreshes the text element and ends in PlaceCaret for
 * caret, underline and sideways scroll. Change callbacks come after that, when text and display
 * agree. An input method's composition is kept apart from text_ and only mixed in for display.
 * Keyboard focus is requested from the UiSystem, and Focused and Unfocused carry out the field's
 * side of it.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

constexpr float kCaretWidth = 2.5f;  // canvas units
constexpr float kUnderlineHeight = 2;

// The range is in code points, end excluded. A start beyond the end of the text would make substr
// throw, so callers keep the caret within the length.
std::string Slice(const std::u32string& points, size_t from, size_t to) {
  return Utf8::Encode(std::u32string_view(points).substr(from, to - from));
}

}  // namespace

// A negative limit becomes 0, which means no limit. Decoding and encoding the text once replaces
// malformed bytes, so later lengths and caret positions agree with what is stored.
void InputField::Bind(FieldBinder& b) {
  Selectable::Bind(b);
  b.Field("text", text_);
  b.Field("characterLimit", character_limit_);
  b.Field("textComponent", text_component_);
  b.Field("placeholder", placeholder_);
  if (character_limit_ < 0) character_limit_ = 0;
  text_ = Utf8::Encode(Utf8::Decode(text_));
  caret_ = Length();
}

void InputField::Awake() {
  // One line: what is typed runs on sideways (scrolled into view), it never wraps.
  if (Text* t = text_component_.get()) t->SetWrap(false);
  Show();
}

size_t InputField::Length() const { return Utf8::Decode(text_).size(); }

void InputField::Show() {
  if (Text* t = text_component_.get()) {
    t->SetRichText(false);  // what the player typed is shown as typed
    if (composition_.empty()) {
      t->SetText(text_);
    } else {
      const std::u32string points = Utf8::Decode(text_);
      // With "abcd", the caret at 2 and "x" being composed, the element shows "abxcd" while text_
      // remains "abcd".
      t->SetText(Slice(points, 0, caret_) + composition_ + Slice(points, caret_, points.size()));
    }
  }
  // A placeholder on the field's own object is left alone, since deactivating it would switch off
  // the field too.
  if (UiGraphic* p = placeholder_.get())
    if (&p->gameObject() != &gameObject()) p->gameObject().SetActive(text_.empty() && composition_.empty());
  PlaceCaret();
}

void InputField::SetTextWithoutNotify(std::string text) {
  text = Utf8::Encode(Utf8::Decode(text));  // typed bytes that are not UTF-8 become U+FFFD
  if (character_limit_ > 0) text = Utf8::Truncate(text, static_cast<size_t>(character_limit_));
  text_ = std::move(text);
  caret_ = Length();
  Show();
}

void InputField::SetText(std::string text) {
  std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  // Compared after cleaning and cutting: with a limit of 3 and "abc" in the field, setting "abcd"
  // changes nothing and reports nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Insert(std::string_view typed) {
  std::u32string points = Utf8::Decode(text_);
  std::u32string add = Utf8::Decode(typed);
  std::erase_if(add, [](char32_t c) { return c < 0x20 || c == 0x7F; });  // no control characters in one line
  if (character_limit_ > 0) {
    // A text already over the limit, which Bind lets through, leaves room 0 instead of wrapping
    // the unsigned subtraction. With limit 5 and 3 characters present, typing 4 inserts the first
    // 2.
    const size_t room = points.size() < static_cast<size_t>(character_limit_)
                            ? static_cast<size_t>(character_limit_) - points.size() : 0;
    if (add.size() > room) add.resize(room);
  }
  // Cleared even when nothing is left to insert, so a commit refused by the limit does not leave
  // its composition on screen.
  composition_.clear();
  if (add.empty()) {
    Show();
    return;
  }
  caret_ = std::min(caret_, points.size());
  points.insert(caret_, add);
  caret_ += add.size();
  text_ = Utf8::Encode(points);
  // Restarting the blink keeps the caret solid right after a keystroke.
  blink_from_ = engine().time().unscaledTime();
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed) {
  caret_ = Length();
  Insert(typed);
}

// Removes one code point, so a letter followed by a separate combining mark takes two presses. At
// the start of the text it returns without a report.
void InputField::Backspace() {
  std::u32string points = Utf8::Decode(text_);
  caret_ = std::min(caret_, points.size());
  if (caret_ == 0) return;
  points.erase(caret_ - 1, 1);
  --caret_;
  text_ = Utf8::Encode(points);
  blink_from_ = engine().time().unscaledTime();
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Delete() {
  std::u32string points = Utf8::Decode(text_);
  if (caret_ >= points.size()) return;
  points.erase(caret_, 1);
  text_ = Utf8::Encode(points);
  blink_from_ = engine().time().unscaledTime();
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::SetCaret(size_t position) {
  caret_ = std::min(position, Length());
  blink_from_ = engine().time().unscaledTime();
  PlaceCaret();
}

void InputField::HandleKey(TextKey key) {
  // While an input method composes, its own keys edit the composition; ours wait.
  if (!composition_.empty() && key != TextKey::Escape) return;
  switch (key) {
    case TextKey::Backspace: Backspace(); break;
    case TextKey::Delete: Delete(); break;
    // Left checks for 0 because the unsigned caret would wrap to a huge value and land at the end;
    // Right can overshoot, as SetCaret cuts it to the length.
    case TextKey::Left: SetCaret(caret_ > 0 ? caret_ - 1 : 0); break;
    case TextKey::Right: SetCaret(caret_ + 1); break;
    case TextKey::Home: SetCaret(0); break;
    case TextKey::End: SetCaret(Length()); break;
    case TextKey::Enter:
    case TextKey::Escape: EndEdit(); break;
  }
}

void InputField::SetComposition(std::string_view text, int cursor) {
  composition_ = Utf8::Encode(Utf8::Decode(text));
  // The cursor counts code points within the composition: 9 in a composition of 3 becomes 3, and
  // an empty one gives 0.
  composition_cursor_ = std::clamp(cursor, 0, static_cast<int>(Utf8::Decode(composition_).size()));
  blink_from_ = engine().time().unscaledTime();
  Show();
}

void InputField::Focus() {
  if (focused_) return;
  engine().System<UiSystem>().SetFocusedField(this);
}

// Leaves caret_ where it is, so a position picked by OnPointerDown survives the click that focuses
// the field. EnsureCaret must come before PlaceCaret, which skips bars that do not exist yet.
void InputField::Focused() {
  if (focused_) return;
  focused_ = true;
  blink_from_ = engine().time().unscaledTime();
  WantUpdate(true);
  EnsureCaret();
  PlaceCaret();
}

void InputField::Unfocused() {
  if (!focused_) return;
  // Cleared before the callback, so a handler that calls EndEdit returns at once and the end is
  // reported a single time.
  focused_ = false;
  WantUpdate(false);
  if (!composition_.empty()) {
    composition_.clear();  // an unfinished composition is dropped, as the input method does
    Show();
  }
  PlaceCaret();
  onEndEdit.Invoke(text_);
}

void InputField::EndEdit() {
  if (!focused_) return;
  UiSystem& ui = engine().System<UiSystem>();
  if (ui.focusedField() == this) ui.SetFocusedField(nullptr);  // which lets this field go
  else Unfocused();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  EndEdit();  // a hidden field gives the keyboard back
}

bool InputField::caretShown() const {
  if (!focused_) return false;
  const double since = engine().time().unscaledTime() - blink_from_;
  // One cycle lasts 1.06 seconds: 0.3 after the restart the caret shows, at 0.7 it is hidden, at
  // 1.2 the remainder is 0.14 and it shows again.
  return std::fmod(std::max(since, 0.0), 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
}

void InputField::Update() {
  if (UiImage* caret = caret_image_.get()) caret->gameObject().SetActive(caretShown());
}

// Measures the text element's displayed string, so positions past the caret include any
// composition. Tags and wrapping are switched off to match how the line is drawn.
float InputField::PrefixWidth(size_t code_points) const {
  const Text* t = text_component_.get();
  if (t == nullptr) return 0;
  TextStyle style = t->style();
  style.richText = false;
  style.wrap = false;
  return TextLayout::MeasureWidth(Utf8::Truncate(t->text(), code_points), style);
}

void InputField::EnsureCaret() {
  Text* t = text_component_.get();
  if (t == nullptr || caret_image_) return;
  // The caret and the composition's underline are drawn as plain bars over the text, in its colour.
  auto make = [&](const char* name) {
    // As children of the text element the bars move with its sideways scroll, so their positions
    // need no scroll correction.
    GameObject* o = engine().CreateObject(name, &t->gameObject().transform());
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->SetPivot({0, 0.5f});
    auto* image = o->AddComponent<UiImage>();
    image->SetColor(t->color());
    image->SetRaycastTarget(false);
    o->SetActive(false);
    return image;
  };
  caret_image_ = make("Caret");
  underline_ = make("CompositionUnderline");
}

void InputField::PlaceCaret() {
  Text* t = text_component_.get();
  if (t == nullptr) return;
  auto* text_rect = t->gameObject().GetComponent<RectTransform>();
  // Stored once, before the first scroll is applied. Reading it again later would take a scrolled
  // position for the home and add up the offsets.
  if (text_rect != nullptr && !text_home_known_) {
    text_home_ = text_rect->anchoredPosition();
    text_home_known_ = true;
  }
  const std::u32string points = Utf8::Decode(text_);
  const size_t at = std::min(caret_, points.size());
  const size_t composed = Utf8::Decode(composition_).size();
  // Insert and Unfocused clear the composition but not its cursor; the factor (composed > 0) keeps
  // that leftover value out of the sum.
  const float caret_x = PrefixWidth(at + static_cast<size_t>(composition_cursor_) * (composed > 0));
  // Scrolled sideways so that the caret stays inside the text's box, and back when it fits.
  const float box = text_rect != nullptr ? text_rect->size().x : 0;
  const float full = PrefixWidth(points.size() + composed);
  if (box > 0) {
    // With a box of 200 and the caret at 250, scroll_ becomes 250 - 200 + 2.5 = 52.5. The final
    // clamp pulls the text back after deletions: a full width of 150 allows a scroll of 0 at most.
    if (caret_x - scroll_ > box - kCaretWidth) scroll_ = caret_x - box + kCaretWidth;
    if (caret_x - scroll_ < 0) scroll_ = caret_x;
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, full - box + kCaretWidth));
  }
  if (text_rect != nullptr) text_rect->SetAnchoredPosition({text_home_.x - scroll_, text_home_.y});
  const float height = t->fontSize() * 1.15f;
  if (UiImage* caret = caret_image_.get()) {
    auto* r = caret->gameObject().GetComponent<RectTransform>();
    r->SetAnchoredPosition({caret_x - kCaretWidth / 2, 0});
    r->SetSizeDelta({kCaretWidth, height});
    caret->gameObject().SetActive(caretShown());
  }
  if (UiImage* line = underline_.get()) {
    const float from = PrefixWidth(at), to = PrefixWidth(at + composed);
    auto* r = line->gameObject().GetComponent<RectTransform>();
    r->SetAnchoredPosition({from, -height / 2});
    r->SetSizeDelta({to - from, kUnderlineHeight});
    line->gameObject().SetActive(focused_ && composed > 0);
  }
}

void InputField::OnPointerDown(Vec2 screen_point) {
  // The caret goes to the character boundary nearest the finger.
  Text* t = text_component_.get();
  if (t == nullptr || !composition_.empty()) return;
  UiSystem& ui = engine().System<UiSystem>();
  const UiNode* node = ui.NodeOf(t->gameObject());
  // A scale of 0 would divide by zero below. The result x is in canvas units from the text
  // element's left edge, the measure PrefixWidth uses.
  if (node == nullptr || node->pixelsPerUnit.x == 0) return;
  const float x = (screen_point.x - node->screen.x) / node->pixelsPerUnit.x;
  const size_t n = Length();
  size_t best = n;
  float best_distance = -1;
  // Tries each boundary, including the one after the last character. With boundaries at 0, 10 and
  // 20, a touch at 14 picks the one at 10; a tie keeps the earlier.
  for (size_t i = 0; i <= n; ++i) {
    const float d = std::fabs(PrefixWidth(i) - x);
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  caret_ = best;
  blink_from_ = engine().time().unscaledTime();
  PlaceCaret();
}

}  // namespace vx
