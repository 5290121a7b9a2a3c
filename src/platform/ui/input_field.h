#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_action_list.h"
#include "platform/ui/ui_text.h"

namespace vx {

class RectTransform;
class UiImage;
enum class TextKey : std::uint8_t;

/// A one-line text field (the friends' search). A click or tap focuses it: it takes the keyboard
/// (UiSystem::SetFocusedField, which opens the device's text input), shows a blinking caret where
/// the finger was, and takes typed, composed and pasted text at the caret; Backspace, Delete,
/// Left, Right, Home and End edit; Enter, Escape or a touch elsewhere end the edit. Every change
/// reports to onValueChanged; leaving the field reports the final text to onEndEdit. The text
/// element shows the text as typed (no tags), scrolled sideways to keep the caret in view, and an
/// input method's composition at the caret, underlined, until it is committed.
class InputField : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "InputField";
  /// Seconds the caret is shown, then hidden, while the field has the keyboard.
  static constexpr double kCaretBlinkSeconds = 0.53;
  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

  UiActionList<const std::string&> onValueChanged;
  UiActionList<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to characterLimit characters when set); reports when it changes.
  /// The caret goes to the end.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  /// Puts text in at the caret (as much as characterLimit leaves room for) and moves the caret
  /// after it; Append adds it at the end.
  void Insert(std::string_view typed);
  void Append(std::string_view typed);
  /// Removes the character before the caret, or the one after it.
  void Backspace();
  void Delete();
  /// One editing key: Backspace, Delete, Left, Right, Home, End; Enter and Escape end the edit.
  void HandleKey(TextKey key);
  /// The text an input method is composing, shown at the caret until it is committed (through
  /// Insert) or cleared ("").
  void SetComposition(std::string_view text, int cursor);
  const std::string& composition() const { return composition_; }
  /// The caret, in code points from the start of the text.
  size_t caret() const { return caret_; }
  void SetCaret(size_t position);
  int characterLimit() const { return character_limit_; }
  bool isFocused() const { return focused_; }
  /// Takes the keyboard (the caret at the end of the text).
  void Focus();
  /// Leaves the field and reports onEndEdit (nothing when it was not focused).
  void EndEdit();
  Text* textComponent() const { return text_component_.get(); }
  /// True while the caret is drawn (focused, in the shown half of its blink).
  bool caretShown() const;

 protected:
  void OnPointerDown(Vec2 screen_point) override;
  void OnClick() override { Focus(); }

 private:
  friend class UiSystem;
  // The UiSystem's side of focusing: the field has the keyboard, or no longer has it.
  void Focused();
  void Unfocused();
  void Show();
  void PlaceCaret();
  void EnsureCaret();
  float PrefixWidth(size_t code_points) const;
  size_t Length() const;

  std::string text_;
  int character_limit_ = 0;
  bool focused_ = false;
  size_t caret_ = 0;
  std::string composition_;
  int composition_cursor_ = 0;
  double blink_from_ = 0;
  float scroll_ = 0;        // canvas units the text is moved left to keep the caret in view
  Vec2 text_home_{0, 0};    // the text element's own anchored position
  bool text_home_known_ = false;
  Ref<Text> text_component_;
  Ref<UiGraphic> placeholder_;
  Ref<UiImage> caret_image_, underline_;
};

}  // namespace vx
