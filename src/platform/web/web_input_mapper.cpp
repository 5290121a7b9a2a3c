/*
 * Turns the page's events into calls on Input. Pointer positions are scaled by the sizes last
 * given to SetSizes and flipped vertically, while fingers_ remembers which finger a pressed
 * pointer holds from its Down until its Up or Cancel. A key press goes to a button, or to
 * TypingKey while a text field is being edited; Text and Composition are accepted only in that
 * second case. ToCss leads the other way, from drawable pixels back to the page.
 */
#include "platform/web/web_input_mapper.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/input/input.h"

namespace vx {
namespace {

// Shift matters only for Tab. Other keys are matched by the character they produce, so P is listed
// in both cases.
std::optional<InputButton> KeyButton(std::string_view key, bool shift) {
  if (key == "ArrowLeft") return InputButton::Left;
  if (key == "ArrowRight") return InputButton::Right;
  if (key == "ArrowUp") return InputButton::Up;
  if (key == "ArrowDown") return InputButton::Down;
  if (key == " " || key == "Spacebar") return InputButton::Shoot;
  if (key == "Enter") return InputButton::Confirm;
  if (key == "Tab") return shift ? InputButton::Previous : InputButton::Next;
  if (key == "+" || key == "=" || key == "PageUp") return InputButton::StrengthUp;
  if (key == "-" || key == "PageDown") return InputButton::StrengthDown;
  if (key == "p" || key == "P") return InputButton::Pause;
  if (key == "1") return InputButton::Color1;
  if (key == "2") return InputButton::Color2;
  if (key == "3") return InputButton::Color3;
  if (key == "4") return InputButton::Color4;
  return std::nullopt;
}

}  // namespace

// A size of zero or less becomes 1, which keeps the divisions in ToPixels and ToCss defined.
void WebInputMapper::SetSizes(double css_width, double css_height, int pixel_width, int pixel_height) {
  css_w_ = css_width > 0 ? css_width : 1;
  css_h_ = css_height > 0 ? css_height : 1;
  pixel_w_ = pixel_width > 0 ? pixel_width : 1;
  pixel_h_ = pixel_height > 0 ? pixel_height : 1;
}

// On a canvas of 400x300 CSS pixels and 800x600 drawable ones, the CSS point (100, 50) becomes
// (200, 600 - 50 * 2) = (200, 500).
Vec2 WebInputMapper::ToPixels(double css_x, double css_y) const {
  const double sx = pixel_w_ / css_w_, sy = pixel_h_ / css_h_;
  return {static_cast<float>(css_x * sx), static_cast<float>(pixel_h_ - css_y * sy)};
}

int WebInputMapper::FingerFor(int pointer_id, bool is_mouse, bool create) {
  auto it = fingers_.find(pointer_id);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = Input::kMouseFingerId;
  if (!is_mouse) {
    // Takes the lowest number no other pointer holds: with fingers 1 and 3 down, a new touch gets
    // 2. The search ends because fingers_ is finite.
    for (id = kFirstTouchFinger;; ++id) {
      bool taken = false;
      for (const auto& [pointer, finger] : fingers_) taken = taken || finger == id;
      if (!taken) break;
    }
  }
  fingers_[pointer_id] = id;
  return id;
}

bool WebInputMapper::Pointer(Phase phase, int pointer_id, bool is_mouse, double css_x, double css_y, Input& input) {
  const Vec2 at = ToPixels(css_x, css_y);
  if (phase == Phase::Down) {
    if (fingers_.count(pointer_id) != 0) return false;  // a second button of a pointer already down
    const int finger = FingerFor(pointer_id, is_mouse, true);
    if (finger == Input::kMouseFingerId) input.FeedMouseButton(true, at);
    else input.FeedTouch(TouchPhase::Began, at, finger);
    return true;
  }
  const int finger = FingerFor(pointer_id, is_mouse, false);
  if (finger < 0) return false;
  if (phase == Phase::Move) {
    if (finger == Input::kMouseFingerId) input.FeedMouseMove(at);
    else input.FeedTouch(TouchPhase::Moved, at, finger);
    return true;
  }
  // The entry goes on Up and Cancel alike, so the number is free for the next touch; finger
  // already holds its own copy for the calls below.
  fingers_.erase(pointer_id);
  if (finger == Input::kMouseFingerId && phase == Phase::Up) input.FeedMouseButton(false, at);
  else if (finger == Input::kMouseFingerId) input.CancelTouches();
  else input.FeedTouch(phase == Phase::Up ? TouchPhase::Ended : TouchPhase::Canceled, at, finger);
  return true;
}

bool WebInputMapper::Key(std::string_view key, bool down, bool shift, Input& input) {
  // A key let go still reaches play: one held before the field took the keyboard is released.
  if (down && input.textEntry()) return TypingKey(key, shift, input);
  if (key == "Escape") {
    if (down) input.FeedEscapeKey();
    return true;
  }
  std::optional<InputButton> button = KeyButton(key, shift);
  if (!button) return false;
  input.FeedButton(*button, down);
  return true;
}

// The keys that edit the field; their text, if any, comes from the page's text input.
bool WebInputMapper::TypingKey(std::string_view key, bool shift, Input& input) {
  static constexpr std::pair<std::string_view, TextKey> kKeys[] = {
      {"Backspace", TextKey::Backspace}, {"Delete", TextKey::Delete}, {"ArrowLeft", TextKey::Left},
      {"ArrowRight", TextKey::Right},    {"Home", TextKey::Home},     {"End", TextKey::End},
      {"Enter", TextKey::Enter},         {"Escape", TextKey::Escape}};
  for (const auto& [name, text_key] : kKeys) {
    if (key == name) {
      input.FeedTextKey(text_key);
      return true;
    }
  }
  if (key == "Tab") {
    input.FeedButton(shift ? InputButton::Previous : InputButton::Next, true);  // leaves the field
    return true;
  }
  return false;
}

bool WebInputMapper::Text(std::string_view utf8, Input& input) {
  if (!input.textEntry()) return false;
  // The view is read-only, so the text is copied. Replacing single bytes is sound in UTF-8, since
  // the bytes of a multi-byte character are never below 0x80.
  std::string text(utf8);
  // One line: a pasted line break would end nothing and show as a box.
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  input.FeedText(text);
  return true;
}

bool WebInputMapper::Composition(std::string_view utf8, int cursor, Input& input) {
  if (!input.textEntry()) return false;
  input.FeedComposition(utf8, cursor);
  return true;
}

// The flip starts from the rectangle's top edge, as CSS measures from there. With 800x600 drawable
// pixels on 400x300 CSS ones, y 500 and height 40 give a top of (600 - 500 - 40) / 2 = 30 and a
// height of 20.
Rect WebInputMapper::ToCss(const Rect& pixels) const {
  const double sx = css_w_ / pixel_w_, sy = css_h_ / pixel_h_;
  return {static_cast<float>(pixels.x * sx), static_cast<float>((pixel_h_ - pixels.y - pixels.height) * sy),
          static_cast<float>(pixels.width * sx), static_cast<float>(pixels.height * sy)};
}

void WebInputMapper::CancelAll(Input& input) {
  if (fingers_.empty()) return;
  // Once the entries are gone, a late Move or Up of these pointers finds no finger, and Pointer
  // refuses it.
  fingers_.clear();
  input.CancelTouches();
}

}  // namespace vx
