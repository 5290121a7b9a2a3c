/*
 * Holds a field's text and keeps its elements and the UI system's focus in step with it. Typing,
 * deleting and SetText all end in SetTextWithoutNotify, which cleans, cuts and shows the text;
 * SetText adds the change report.
 */
#include "platform/ui/input_field.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/utf8.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {

void InputField::Bind(FieldBinder& b) {
  Selectable::Bind(b);
  b.Field("text", text_);
  b.Field("characterLimit", character_limit_);
  b.Field("textComponent", text_component_);
  b.Field("placeholder", placeholder_);
  if (character_limit_ < 0) character_limit_ = 0;
  // Decoding and encoding again replaces invalid bytes, as for typed text.
  text_ = Utf8::Encode(Utf8::Decode(text_));
}

void InputField::Awake() { Show(); }

void InputField::Show() {
  if (Text* t = text_component_.get()) {
    t->SetRichText(false);  // what the player typed is shown as typed
    t->SetText(text_);
  }
  if (UiGraphic* p = placeholder_.get())
    if (&p->gameObject() != &gameObject()) p->gameObject().SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(std::string text) {
  text = Utf8::Encode(Utf8::Decode(text));  // typed bytes that are not UTF-8 become U+FFFD
  if (character_limit_ > 0) text = Utf8::Truncate(text, static_cast<size_t>(character_limit_));
  text_ = std::move(text);
  Show();
}

void InputField::SetText(std::string text) {
  std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  // Compared after cutting, so typing past the limit reports nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed) { SetText(text_ + std::string(typed)); }

void InputField::Backspace() {
  // Works on code points, so a character of several bytes goes as a whole.
  std::u32string points = Utf8::Decode(text_);
  if (points.empty()) return;
  points.pop_back();
  SetText(Utf8::Encode(points));
}

void InputField::Focus() {
  if (focused_) return;
  focused_ = true;
  engine().System<UiSystem>().SetFocusedField(this);
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  // Another field may have taken the focus already; its entry must stay.
  if (engine().System<UiSystem>().focusedField() == this) engine().System<UiSystem>().SetFocusedField(nullptr);
  onEndEdit.Invoke(text_);
}

}  // namespace vx
