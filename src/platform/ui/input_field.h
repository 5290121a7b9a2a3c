#pragma once
#include <string>
#include <string_view>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_action_list.h"
#include "platform/ui/ui_text.h"

namespace vx {

/// A one-line text field (the friends' search). Tapping focuses it; the device's keyboard (or the
/// console's `type`) enters text. Every change reports to onValueChanged; leaving the field
/// reports the final text to onEndEdit. The text element shows the text as typed (no tags).
class InputField : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "InputField";
  void Bind(FieldBinder& b) override;
  void Awake() override;

  UiActionList<const std::string&> onValueChanged;
  UiActionList<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to characterLimit characters when set); reports when it changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  /// Adds typed text at the end; removes the last character.
  void Append(std::string_view typed);
  void Backspace();
  int characterLimit() const { return character_limit_; }
  bool isFocused() const { return focused_; }
  void Focus();
  /// Leaves the field and reports onEndEdit (nothing when it was not focused).
  void EndEdit();
  Text* textComponent() const { return text_component_.get(); }

 protected:
  void OnClick() override { Focus(); }

 private:
  void Show();
  std::string text_;
  int character_limit_ = 0;
  bool focused_ = false;
  Ref<Text> text_component_;
  Ref<UiGraphic> placeholder_;
};

}  // namespace vx
